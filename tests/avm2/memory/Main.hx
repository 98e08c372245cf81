// Frame 1 doubles a string without end inside a handler that would swallow anything; frame 2
// shows the movie went on.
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

    // The document class: constructing the root registers the frames' scripts.
    public function new() {
        super();
        addFrameScript(0, frame1, 1, function() {
            out("frame 2");
            stop();
        });
    }

    // The compiler's entry point; the movie's root is this class, so the constructor does the work.
    static function main() {}
}
