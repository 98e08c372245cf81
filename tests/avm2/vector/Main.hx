// Vector.<T> (typed elements, range rules, fixed length, every method) and the Array sort
// flags and sortOn. The machine's typed vectors are reached through the standard library's
// vector, whose data they are.

class Shape {
    public var name:String;

    public function new(name:String) {
        this.name = name;
    }

    public function toString():String {
        return name;
    }
}

class Circle extends Shape {}

class Main {
    static var NUMERIC = 16;
    static var DESCENDING = 2;
    static var CASEINSENSITIVE = 1;
    static var UNIQUESORT = 4;
    static var RETURNINDEXEDARRAY = 8;

    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function errorOf(f:Void->Void):String {
        try {
            f();
            return "no error";
        } catch (e:Dynamic) {
            return e.name + " " + e.errorID;
        }
    }

    // What `new Vector.<T>(length)` makes from the standard library's vector, a fixed-length one.
    static function unfixed<V>(v:V):V {
        (v : Dynamic).fixed = false;
        return v;
    }

    static function className(v:Dynamic):String {
        return untyped __global__["flash.utils.getQualifiedClassName"](v);
    }

    static function main() {
        // Defaults per element type, and coercion on every write.
        var ints = unfixed(new haxe.ds.Vector<Int>(3).toData());
        var floats = unfixed(new haxe.ds.Vector<Float>(2).toData());
        var strings = unfixed(new haxe.ds.Vector<String>(2).toData());
        var anything:Dynamic = untyped __new__(__global__["__AS3__.vec.Vector"]);
        out(ints.join(",") + " " + floats[0] + " " + strings[0] + " " + ints.length);
        var loose:Dynamic = ints;
        loose[0] = 1.9;
        loose[1] = "7";
        loose[2] = -3.5;
        loose.push("12abc", true);
        out(ints.join(","));
        var looseStrings:Dynamic = strings;
        looseStrings[0] = 5;
        looseStrings.push(null);
        out(strings[0] + " " + untyped __typeof__(strings[0]) + " " + strings[2] + " " + strings.length);

        // Reading or writing outside [0, length] is a RangeError; writing at length appends.
        out(errorOf(function() out(loose[10])) + " / " + errorOf(function() loose[7] = 1));
        loose[5] = 99;
        out(ints.length + " " + ints[5]);
        out(errorOf(function() loose.foo = 1) + " / " + errorOf(function() out(loose.bar)));

        // Fixed vectors keep their length.
        var fixed = new haxe.ds.Vector<Int>(2).toData();
        var looseFixed:Dynamic = fixed;
        var attempts = [
            errorOf(function() fixed.push(1)), errorOf(function() fixed.pop()),
            errorOf(function() fixed.shift()), errorOf(function() fixed.unshift(1)),
            errorOf(function() fixed.length = 5), errorOf(function() looseFixed[2] = 1),
            errorOf(function() fixed.splice(0, 1)), errorOf(function() looseFixed.splice(0, 1, 5)),
        ];
        out(attempts.join(", "));
        fixed[1] = 4;
        fixed.fixed = false;
        fixed.push(6);
        out(fixed.fixed + " " + fixed.join(","));

        // The list methods.
        var v = unfixed(new haxe.ds.Vector<Int>(0).toData());
        for (i in [5, 3, 8, 1, 3]) v.push(i);
        out(v.pop() + " " + v.shift() + " " + v.join(","));
        v.unshift(9);
        out(v.join(",") + " " + v.indexOf(8) + " " + v.indexOf(3, 2) + " " + v.lastIndexOf(3) +
            " " + v.indexOf(42));
        var removed = v.splice(1, 2);
        out(removed.join(",") + " | " + v.join(",") + " " + className(removed));
        var sliced = v.slice(1);
        sliced[0] = 100;
        out(sliced.join(",") + " | " + v.join(","));
        var more = unfixed(new haxe.ds.Vector<Int>(0).toData());
        more.push(7);
        out(v.concat(more).join(",") + " " + v.length);
        v.reverse();
        out(v.join("-") + " " + v.toString());
        var lv:Dynamic = v;
        lv.insertAt(1, 42);
        out(v.join(",") + " " + lv.removeAt(0) + " " + v.join(","));
        var mapped:Dynamic = lv.map(function(x, i, vec) return x / 2);
        out(mapped.join(",") + " " + className(mapped));
        var filtered:Dynamic = lv.filter(function(x, i, vec) return x > 3);
        out(filtered.join(",") + " " + lv.some(function(x, i, vec) return x == 42) + " " +
            lv.every(function(x, i, vec) return x > 3));
        var visits = [];
        lv.forEach(function(x, i, vec) visits.push(i + ":" + x));
        out(visits.join(" "));
        var keys:Array<Dynamic> = untyped __keys__(lv);
        out(keys.join(","));

        // Sorting: by function, by flags.
        var s = unfixed(new haxe.ds.Vector<Int>(0).toData());
        for (i in [10, 2, 33, 4]) s.push(i);
        s.sort(function(a, b) return b - a);
        out(s.join(","));
        var ls:Dynamic = s;
        ls.sort(NUMERIC);
        out(s.join(","));
        ls.sort(0);
        out(s.join(","));

        // Object vectors: one class per element type, checked on every write, not covariant.
        var shapes = unfixed(new haxe.ds.Vector<Shape>(0).toData());
        shapes.push(new Shape("square"));
        shapes.push(new Circle("round"));
        var looseShapes:Dynamic = shapes;
        out(shapes.join(",") + " " + className(shapes) + " " + className(ints) + " " +
            className(floats) + " " + className(anything));
        out(errorOf(function() looseShapes.push("text")) + " " + shapes.length);
        looseShapes.push(null);
        out(shapes.length + " " + shapes[2]);
        var other = unfixed(new haxe.ds.Vector<Shape>(0).toData());
        out(((untyped shapes).constructor == (untyped other).constructor) + " " +
            ((untyped shapes).constructor == (untyped ints).constructor));
        var circles = unfixed(new haxe.ds.Vector<Circle>(0).toData());
        var shapeVectorClass:Dynamic = (untyped shapes).constructor;
        out(untyped __is__(circles, shapeVectorClass));
        out(errorOf(function() untyped __as__(circles, shapeVectorClass)) + " " +
            (untyped __as__(circles, shapeVectorClass) == null));

        // Converting an Array (element by element), and JSON text.
        var converted = haxe.ds.Vector.fromArrayCopy([1.5, 2.5]).toData();
        out(converted.join(",") + " " + className(converted));
        var toInts:Dynamic = untyped __global__["__AS3__.vec.Vector"];
        var JSON:Dynamic = untyped __global__["JSON"];
        out(JSON.stringify(ints));

        // Array sort flags.
        var numbers:Array<Dynamic> = [10, 2, 33, 4, 2];
        var sorts:Array<Dynamic> = [0, NUMERIC, NUMERIC | DESCENDING, DESCENDING, NUMERIC | RETURNINDEXEDARRAY];
        for (flags in sorts) {
            var copy = numbers.copy();
            var result:Dynamic = (untyped copy).sort(flags);
            out(flags + ": " + result + " | " + copy.join(","));
        }
        var words:Array<Dynamic> = ["b", "A", "c", "B", "a"];
        out((untyped words.copy()).sort(CASEINSENSITIVE).join(",") + " " +
            (untyped words.copy()).sort().join(",") + " " +
            (untyped words.copy()).sort(CASEINSENSITIVE | DESCENDING).join(","));
        var unique = numbers.copy();
        out((untyped unique).sort(UNIQUESORT | NUMERIC) + " | " + unique.join(","));
        var distinct:Array<Dynamic> = [3, 1, 2];
        out((untyped distinct).sort(UNIQUESORT | NUMERIC).join(","));
        var withUndefined:Array<Dynamic> = [3, untyped __global__["undefined"], 1];
        out((untyped withUndefined).sort(NUMERIC).length + " " + withUndefined[2]);

        // sortOn: one field or several, with per-field flags.
        var rows:Array<Dynamic> = [
            {n: "b", v: 2, g: "x"}, {n: "a", v: 10, g: "y"}, {n: "c", v: 1, g: "x"}, {n: "D", v: 10, g: "x"},
        ];
        var names = function(list:Array<Dynamic>) return [for (r in list) r.n].join("");
        var sortOns:Array<Array<Dynamic>> = [
            ["v", NUMERIC], ["v", 0], ["n", 0], ["n", CASEINSENSITIVE], ["n", DESCENDING],
            [["g", "v"], [0, NUMERIC | DESCENDING]], [["g", "n"], 0],
        ];
        for (c in sortOns) {
            var copy = rows.copy();
            (untyped copy).sortOn(c[0], c[1]);
            out(c[0] + "/" + c[1] + ": " + names(copy));
        }
        var indexed:Dynamic = (untyped rows.copy()).sortOn("v", NUMERIC | RETURNINDEXEDARRAY);
        out(indexed.join(","));
        out((untyped rows.copy()).sortOn("v", NUMERIC | UNIQUESORT));

        // A compare function that answers at random still leaves every element in place.
        var many:Array<Dynamic> = [for (i in 0...300) i];
        (untyped many).sort(function(a, b) return Math.random() < 0.5 ? -1 : 1);
        var total = 0;
        for (x in many) total += x;
        out(many.length + " " + total);
    }
}
