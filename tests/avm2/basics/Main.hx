// Arithmetic, bit operators, number printing, loops and strings. Values come from static
// variables so the compiler cannot fold the operations away.
class Main {
    static var seven = 7;
    static var two = 2;
    static var minusSixteen = -16;
    static var tenth = 0.1;

    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function main() {
        out("hello");
        var a = seven, b = two;
        out(a + b);
        out(a - b);
        out(a * b);
        out(a / b);
        out(a % b);
        out(-a);
        out(a << 3);
        out(minusSixteen >> 2);
        out(minusSixteen >>> 28);
        out(a & 3);
        out(a | 8);
        out(a ^ 5);
        out(~a);
        out(tenth + 0.2);
        out(tenth * 1e22);
        out(a / 3);
        out("n=" + a);
        out(Std.int(a + 0.9));
        out(Std.parseInt("42") + a);
        out(Math.floor(-a / b));
        var sum = 0;
        for (i in 0...10) sum += i;
        out(sum);
        var word = "";
        for (i in 0...a) word += String.fromCharCode(97 + i);
        out(word);
        out(word.length);
        out(word.toUpperCase().substr(2, 3));
        out(word.indexOf("de"));
        out(a > b && b > 0);
        out(a < b || b < 0);
    }
}
