// Each of the first three frames makes something without end inside a handler that would
// swallow anything: a string doubled, an array pushed to, an array given a far index at once.
// Frame 4 shows the movie went on.
class Main extends flash.display.MovieClip {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function frame1() {
        var s = "x";
        try {
            while (true)
                s = s + s;
        } catch (e:Dynamic) {
            out("the loop's handler ran");
        }
        out("after the loop");
    }

    static function frame2() {
        var a = new Array<Int>();
        try {
            while (true)
                a.push(a.length);
        } catch (e:Dynamic) {
            out("the push loop's handler ran");
        }
        out("after the push loop");
    }

    static function frame3() {
        var a = new Array<Int>();
        try {
            a[60000000] = 1;
        } catch (e:Dynamic) {
            out("the far index's handler ran");
        }
        out("after the far index");
    }

    // The document class: constructing the root registers the frames' scripts.
    public function new() {
        super();
        addFrameScript(0, frame1, 1, frame2, 2, frame3, 3, function() {
            out("frame 4");
            stop();
        });
    }

    // The compiler's entry point; the movie's root is this class, so the constructor does the work.
    static function main() {}
}
