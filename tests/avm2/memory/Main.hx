// Each of the first four frames makes something without end inside a handler that would
// swallow anything: a string doubled, an array pushed to, an array given a far index at once, an
// encoded XML text longer than a string may be. Frame 5 shows the movie went on.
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

    static function frame4() {
        // AMF 3's XML marker, then a length of 16777217 bytes: all zero bytes, each a character.
        var b = new flash.utils.ByteArray();
        for (byte in [0x0B, 0x88, 0x80, 0x80, 0x03])
            b.writeByte(byte);
        b.length = 5 + 16777217;
        b.position = 0;
        try {
            b.readObject();
        } catch (e:Dynamic) {
            out("the long text's handler ran");
        }
        out("after the long text");
    }

    // The document class: constructing the root registers the frames' scripts.
    public function new() {
        super();
        addFrameScript(0, frame1, 1, frame2, 2, frame3, 3, frame4, 4, function() {
            out("frame 5");
            stop();
        });
    }

    // The compiler's entry point; the movie's root is this class, so the constructor does the work.
    static function main() {}
}
