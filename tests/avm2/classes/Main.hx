// Classes, interfaces, inheritance with super calls, statics, closures capturing locals,
// method closures, exceptions with typed handlers, arrays and string maps.
interface Shape {
    function area():Float;
    function name():String;
}

class Rect implements Shape {
    public var w:Float;
    public var h:Float;
    public static var made = 0;

    public function new(w:Float, h:Float) {
        this.w = w;
        this.h = h;
        made++;
    }

    public function area():Float {
        return w * h;
    }

    public function name():String {
        return "rect";
    }
}

class Square extends Rect {
    public function new(side:Float) {
        super(side, side);
    }

    override public function name():String {
        return "square of " + super.name();
    }
}

class Problem {
    public var code:Int;

    public function new(code:Int) {
        this.code = code;
    }
}

class Main {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function counter():Void->Int {
        var n = 0;
        return function() {
            n += 1;
            return n;
        };
    }

    static function fail(kind:Int):Int {
        if (kind == 1) throw new Problem(41);
        if (kind == 2) throw "text";
        return kind;
    }

    static function attempt(kind:Int):String {
        try {
            return "value " + fail(kind);
        } catch (p:Problem) {
            return "problem " + (p.code + 1);
        } catch (s:String) {
            return "string " + s;
        }
    }

    static function main() {
        var shapes:Array<Shape> = [new Rect(2, 3), new Square(4)];
        for (s in shapes) out(s.name() + " " + s.area());
        out(Rect.made);
        var next = counter();
        next();
        next();
        out(next());
        // A second closure of the same maker: each reads and writes its own captured count.
        var other = counter();
        other();
        out(next() * 10 + other());
        var r = new Rect(1, 5);
        var f = r.area;
        r.w = 2;
        out(f());
        out(attempt(0));
        out(attempt(1));
        out(attempt(2));
        var m = new Map<String, Int>();
        m.set("one", 1);
        m.set("two", 2);
        out(m.get("two") + m.get("one"));
        out(m.exists("three"));
        var squares = [for (i in 1...5) i * i];
        out(squares.join(" "));
        out(Std.isOfType(shapes[1], Rect));
        out(Std.isOfType(shapes[0], Square));
    }
}
