// Frame 1 recurses without end and reports how deep it got and what stopped it; frame 2 loops
// for ever inside a handler that would swallow anything; frame 3 shows the movie went on.
class Main extends flash.display.MovieClip {
    static var depth = 0;
    static var deepest = 0;

    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function recurse() {
        depth++;
        if (depth > deepest) deepest = depth;
        recurse();
        depth--;
    }

    static function frame1() {
        try {
            recurse();
        } catch (e:Dynamic) {
            out("stopped at " + deepest + " by " + e.errorID);
        }
        depth = 0;
    }

    static function frame2() {
        var n = 0;
        try {
            while (true) n++;
        } catch (e:Dynamic) {
            out("the loop's handler ran");
        }
        out("after the loop");
    }

    // The document class: constructing the root registers the frames' scripts.
    public function new() {
        super();
        addFrameScript(0, frame1, 1, frame2, 2, function() {
            out("frame 3");
            stop();
        });
    }

    // The compiler's entry point; the movie's root is this class, so the constructor does the work.
    static function main() {}
}
