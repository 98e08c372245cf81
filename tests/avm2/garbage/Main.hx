// Every frame makes objects that point at each other, closures that hold their scope and an
// array of both, and drops them all: only the last frame's survive, in a static.
class Main extends flash.display.MovieClip {
    static var kept:Dynamic = null;
    static var frames = 0;

    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function makeGarbage() {
        var all:Array<Dynamic> = [];
        for (i in 0...50) {
            var a:Dynamic = {};
            var b:Dynamic = {partner: a};
            a.partner = b;
            var count = i;
            a.next = function() return count + b.partner.index;
            a.index = i;
            all.push(a);
            all.push([b, a, all]);
        }
        kept = all;
        frames++;
    }

    // The document class: constructing the root registers the frames' scripts.
    public function new() {
        super();
        addFrameScript(0, makeGarbage, 1, makeGarbage);
        out("ready");
    }

    // The compiler's entry point; the movie's root is this class, so the constructor does the work.
    static function main() {}
}
