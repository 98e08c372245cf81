// The script rows of bench/run.sh for the second machine; script_bench calls each function by
// name. bench/script_floor.cpp has the same algorithms in C++, the first machine's versions
// are assembled in script_bench.cpp.
class Point {
    public var x:Float;
    public var y:Float;

    public function new(x:Float, y:Float) {
        this.x = x;
        this.y = y;
    }
}

class Bench {
    public static function fib(n:Int):Int {
        return n < 2 ? n : fib(n - 1) + fib(n - 2);
    }

    // A numeric loop: integer and floating-point arithmetic, no calls.
    public static function numeric(n:Int):Float {
        var sum = 0.0;
        var k = 0;
        for (i in 0...n) {
            k = (k * 75 + 74) % 65537;
            sum += (k % 1000) * 0.5 - i * 0.25;
        }
        return sum;
    }

    // Sorts n pseudo-random numbers with a comparison function.
    public static function sort(n:Int):Float {
        var a = new Array<Float>();
        var k = 1;
        for (i in 0...n) {
            k = (k * 75 + 74) % 65537;
            a.push(k);
        }
        a.sort(function(x, y) return x < y ? -1 : (x > y ? 1 : 0));
        return a[0] + a[n - 1];
    }

    // Builds a string of n numbers separated by commas, one concatenation at a time.
    public static function strings(n:Int):Int {
        var s = "";
        for (i in 0...n) s += i + ",";
        return s.length;
    }

    // Reads and writes the fields of class instances.
    public static function fields(n:Int):Float {
        var points = [for (i in 0...100) new Point(i, -i)];
        var sum = 0.0;
        for (r in 0...Std.int(n / 100)) {
            for (p in points) {
                p.x = p.x + p.y * 0.5;
                sum += p.x;
            }
        }
        return sum;
    }

    static function main() {}
}
