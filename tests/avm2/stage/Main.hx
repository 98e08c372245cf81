// The document class: the movie binds its root to it, so constructing the root runs the
// constructor, which registers a script for each of the three frames of the movie the test builds
// around this block; the third stops the timeline. A class of the library not built yet is asked
// for twice.
class Main extends flash.display.MovieClip {
    static var entered = 0;

    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    function frame(n:Int) {
        entered++;
        out("frame " + n + " (" + entered + " entered)");
        if (n == 3) stop();
    }

    static function askForLoader() {
        try {
            untyped __new__(__global__["flash.net.URLLoader"]);
        } catch (e:Dynamic) {
            out("no loader");
        }
    }

    public function new() {
        super();
        out("document class");
        addFrameScript(0, function() frame(1), 1, function() frame(2), 2, function() frame(3));
        askForLoader();
        askForLoader();
    }

    // The compiler's entry point; the movie's root is this class, so the constructor does the work.
    static function main() {}
}
