// JSON: parsing (strict grammar, escapes, reviver) and stringifying (replacer function or name
// list, indentation, toJSON, cycles). haxe.Json would compile its own parser at this target
// version, so the tests call the global JSON class.
class Point {
    public var x:Int;
    public var y:Int;

    public function new(x:Int, y:Int) {
        this.x = x;
        this.y = y;
    }
}

class Main {
    static var JSON:Dynamic = untyped __global__["JSON"];
    static var undefinedValue:Dynamic = untyped __global__["undefined"];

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

    static function main() {
        var doc:Dynamic = JSON.parse(' { "a" : 1, "b" : [true, false, null], "c" : "x\\u0041\\n\\"\\/" } ');
        out(doc.a + " " + doc.b.length + " " + doc.b[0] + doc.b[1] + doc.b[2] + " " + doc.c.length +
            " " + doc.c.charCodeAt(2) + " " + doc.c.charAt(1));

        // Numbers and top-level scalars.
        var scalars = ["-0.5e2", "1E3", "0", "12.25", "\"\"", "true", "null", " 7 "];
        var parsed = [];
        for (s in scalars) parsed.push(JSON.parse(s));
        out(parsed.join(" "));

        // Text that is not JSON, each with the error it raises.
        var invalid = ["", "{", "[1,]", "{'a':1}", "01", "1.", "-", "tru", "\"\\x\"", "[1] x",
            "{\"a\" 1}", "\"tab\there\"", "{\"a\":1,}", "\"\\u12G4\"", "NaN", "undefined"];
        for (s in invalid) out("[" + s + "] " + errorOf(function() JSON.parse(s)));
        var deep = "";
        for (i in 0...5000) deep += "[";
        out("deep " + errorOf(function() JSON.parse(deep)));

        // The reviver sees every key innermost first and can drop or change values.
        var seen = [];
        var revived:Dynamic = JSON.parse('{"a":1,"b":{"c":2,"d":3},"e":[4,5]}', function(k:Dynamic, v:Dynamic):Dynamic {
            seen.push(k == "" ? "(root)" : k);
            if (k == "d") return undefinedValue;
            if (untyped __typeof__(v) == "number") return v * 10;
            return v;
        });
        out(seen.join(","));
        out(revived.a + " " + revived.b.c + " " + revived.b.hasOwnProperty("d") + " " + revived.e.join("/"));

        // Values and their JSON text.
        var fn = function() return 1;
        var values:Array<Dynamic> = [
            1.5, -3, "q\"\\\n\t\x01/", true, null, Math.NaN, Math.POSITIVE_INFINITY,
            [1, null, undefinedValue, fn], {}, [], new Point(3, 4), {toJSON: function(k) return "custom:" + k},
            {inner: {toJSON: function(k) return "key=" + k}},
        ];
        for (v in values) out(JSON.stringify(v));
        out(JSON.stringify(fn) == null);
        out(JSON.stringify(undefinedValue) == null);
        var ordered:Dynamic = {};
        ordered.z = 1;
        ordered.a = "two";
        ordered.m = [3];
        ordered.f = fn;
        out(JSON.stringify(ordered));

        // Replacer: a function (called with the holder as this), or the names to keep.
        out(JSON.stringify(ordered, function(k:Dynamic, v:Dynamic):Dynamic {
            if (untyped __typeof__(v) == "number") return v + 100;
            if (k == "a") return undefinedValue;
            return v;
        }));
        out(JSON.stringify(ordered, ["m", "z", "nothing", "m"]));
        out(JSON.stringify([ordered], ["z"]));

        // Indentation by a count (at most 10) or by text (its first 10 characters).
        var nested:Dynamic = {list: ([1, [2]] : Array<Dynamic>), empty: [], obj: {k: "v"}};
        out(JSON.stringify(nested, null, 2));
        out(JSON.stringify(([1, {a: 2}] : Array<Dynamic>), null, "--"));
        out(JSON.stringify([1], null, 20));
        out(JSON.stringify([1], null, "abcdefghijkl"));
        out(JSON.stringify([1], null, 0));

        // Cycles are refused; a shared value that is not a cycle is fine.
        var loop:Dynamic = {};
        loop.self = [loop];
        out(errorOf(function() JSON.stringify(loop)));
        var shared = [1];
        out(JSON.stringify({a: shared, b: shared}));

        // Round trip.
        var text = JSON.stringify({s: "é\u2028", n: [0.1, 1e21, -0.0]});
        out(text);
        var back:Dynamic = JSON.parse(text);
        out(back.s.length + " " + back.n[1]);
    }
}
