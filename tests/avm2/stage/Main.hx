// The document class's constructor runs main (dontWaitStage), which registers a script for each
// of the three frames of the movie the test builds around this block; the third stops the
// timeline. A class of the library not built yet is asked for twice.
class Main {
    static var entered = 0;

    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function frame(n:Int) {
        entered++;
        out("frame " + n + " (" + entered + " entered)");
        if (n == 3) flash.Lib.current.stop();
    }

    static function askForLoader() {
        try {
            untyped __new__(__global__["flash.net.URLLoader"]);
        } catch (e:Dynamic) {
            out("no loader");
        }
    }

    static function main() {
        out("main");
        var root:Dynamic = flash.Lib.current;
        root.addFrameScript(0, function() frame(1), 1, function() frame(2), 2, function() frame(3));
        askForLoader();
        askForLoader();
    }
}
