// Calls between script methods where the quick ways of calling must give way or still coerce:
// arguments of the wrong type, too few or too many, recursion past the depth limit, exceptions
// thrown through many calls and caught part of the way up, and calls after each of them. Also
// one read of `length` that meets an array, a string and other objects in turn.
class Counter {
    public var n:Int;

    public function new() {
        n = 0;
    }

    public function add(k:Int):Int {
        n += k;
        return n;
    }
}

class Main {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function half(x:Int):Int {
        return x >> 1;
    }

    static function scaled(c:Counter, k:Float):Float {
        return c.add(Std.int(k)) * 1.5;
    }

    // Gives the argument back untyped: what it prints shows whether it was coerced.
    static function kept(x:Int):Dynamic {
        return x;
    }

    static function label(s:String):String {
        return "<" + s + ">";
    }

    static function depth(n:Int):Int {
        return n == 0 ? 0 : 1 + depth(n - 1);
    }

    static function thrower(n:Int):Int {
        if (n == 0) throw "bottom";
        return thrower(n - 1) + 1;
    }

    // Catches what thrower throws at half its depth and goes on from there.
    static function catcher(n:Int):Int {
        if (n == 5) {
            try {
                return thrower(10);
            } catch (e:String) {
                return -100;
            }
        }
        return catcher(n - 1) + 1;
    }

    static function errorId(f:Void->Dynamic):Dynamic {
        try {
            return f();
        } catch (e:Dynamic) {
            return "error " + e.errorID;
        }
    }

    static function lengthOf(v:Dynamic):Dynamic {
        return v.length;
    }

    static function main() {
        var grown = [1, 2, 3];
        var total = 0;
        while (grown.length < 10) {
            total += grown.length;
            grown.push(total);
        }
        out(total + " " + grown[9]);
        out(lengthOf(grown) + " " + lengthOf("four") + " " + lengthOf({length: "own"}) + " " +
            lengthOf(new haxe.ds.Vector<Int>(6)) + " " + lengthOf([]) + " " + lengthOf(grown));
        out(errorId(function() return lengthOf(null)));
        out(half(7));
        // Arguments the callee must convert: a Number and a String for an Int.
        out(half(untyped 7.9));
        out(half(untyped "12"));
        out(kept(untyped 7.9));
        out(kept(untyped "5") + 1);
        out(label(untyped 42));
        out(label(untyped null));
        // Too few and too many arguments.
        var byName:Dynamic = Main;
        out(errorId(function() return byName.half()));
        out(errorId(function() return byName.half(1, 2)));
        // An object of the wrong class for a typed parameter.
        out(errorId(function() return scaled(untyped "not a counter", 1)));
        var c = new Counter();
        out(scaled(c, 2.7));
        out(errorId(function() return c.add(untyped "3")));
        var counter:Dynamic = c;
        out(errorId(function() return counter.add()));
        out(counter.add(4.2));
        // The same methods called through values rather than by name.
        var f:Dynamic = half;
        out(f(9));
        out(errorId(function() return f()));
        // Deep enough to count, shallow enough for the native stack of a sanitizer build.
        out(depth(100));
        out(errorId(function() return depth(100000)));
        out(depth(100));
        try {
            thrower(60);
        } catch (e:String) {
            out("caught " + e);
        }
        out(catcher(12));
        out(half(21));
    }
}
