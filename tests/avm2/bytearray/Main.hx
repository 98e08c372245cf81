// ByteArray: every typed read and write in both byte orders, position and bytesAvailable,
// text, [] access, copying between arrays, compression, and the errors of reading too far.
import flash.utils.ByteArray;

class Main {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function hex(b:ByteArray):String {
        var s = "";
        for (i in 0...b.length) s += StringTools.hex(b[i], 2);
        return s;
    }

    static function errorOf(f:Void->Void):String {
        try {
            f();
            return "no error";
        } catch (e:Dynamic) {
            return e.name + " " + e.errorID;
        }
    }

    static function main() {
        // Each write's bytes, big-endian then little-endian, and what reading them back gives.
        for (endian in ["bigEndian", "littleEndian"]) {
            var writes:Array<Dynamic> = [
                ["writeBoolean", true, "readBoolean"],
                ["writeByte", -2, "readByte"],
                ["writeByte", 254, "readUnsignedByte"],
                ["writeShort", -2, "readShort"],
                ["writeShort", 0x12345, "readUnsignedShort"],
                ["writeInt", -123456789, "readInt"],
                ["writeUnsignedInt", 0xFFFFFFFE, "readUnsignedInt"],
                ["writeInt", 0x80000000, "readUnsignedInt"],
                ["writeFloat", 1.5, "readFloat"],
                ["writeFloat", 0.1, "readFloat"],
                ["writeDouble", -0.1, "readDouble"],
                ["writeUTF", "h\u00e9", "readUTF"],
            ];
            for (w in writes) {
                var b = new ByteArray();
                (untyped b).endian = endian;
                Reflect.callMethod(b, Reflect.field(b, w[0]), [w[1]]);
                var written = hex(b) + " pos=" + b.position;
                b.position = 0;
                var back:Dynamic = Reflect.callMethod(b, Reflect.field(b, w[2]), []);
                out(endian + " " + w[0] + " " + written + " -> " + back + " left=" + b.bytesAvailable);
            }
        }

        // Position, length and bytesAvailable.
        var b = new ByteArray();
        out(b.length + " " + b.position + " " + b.bytesAvailable + " " + b.endian);
        b.writeUTFBytes("hello");
        out(b.length + " " + b.position + " " + b.bytesAvailable);
        b.position = 1;
        out(b.readUTFBytes(3) + " " + b.bytesAvailable);
        b.position = 10;
        out(b.length + " " + b.bytesAvailable);
        b.writeByte(33);
        out(b.length + " " + hex(b));
        b.length = 2;
        out(b.length + " " + b.position + " " + hex(b));
        b.length = 4;
        out(hex(b));

        // [] reads bytes (undefined past the end) and writes them (growing the array).
        var idx = new ByteArray();
        idx[2] = 0x1FF;
        var loose:Dynamic = idx;
        out(idx.length + " " + idx[0] + " " + idx[2] + " " + untyped __typeof__(loose[10]));
        idx[0] = -1;
        out(hex(idx));

        // Reading past the end, bad arguments.
        var short = new ByteArray();
        short.writeByte(1);
        short.position = 0;
        out(errorOf(function() short.readInt()) + " " + short.position);
        out(errorOf(function() short.readUTFBytes(5)));
        out(errorOf(function() (untyped short).endian = "middle"));
        short.position = 5;
        out(errorOf(function() short.readByte()) + " " + short.bytesAvailable);

        // Text: UTF-8 with multi-byte characters, stops at NUL, Latin-1 by character set.
        var text = new ByteArray();
        text.writeUTFBytes("a\u00e9\u4e2d");
        out(text.length + " " + hex(text) + " " + text.toString());
        text.writeByte(0);
        text.writeUTFBytes("tail");
        text.position = 0;
        out(text.readUTFBytes(text.length) + "|");
        var latin = new ByteArray();
        latin.writeMultiByte("\u00e9t\u00e9", "iso-8859-1");
        out(hex(latin));
        latin.position = 0;
        out(latin.readMultiByte(3, "iso-8859-1") + " " + latin.bytesAvailable);
        latin.writeMultiByte("\u00e9", "utf-8");
        latin.position = 3;
        out(latin.readMultiByte(2, "UTF-8"));
        // Other character sets (a name no converter knows is UTF-8): each text's bytes, and what
        // reading all of them back gives.
        var sets = [
            ["shift_jis", "a\u3042"], ["EUC-KR", "\ud55c"], ["unicodeFFFE", "A\u4e2d"],
            ["windows-1252", "\u20ac\u0416"], ["x-no-such-set", "\u00e9"]
        ];
        for (set in sets) {
            var multi = new ByteArray();
            multi.writeMultiByte(set[1], set[0]);
            var written = hex(multi);
            multi.position = 0;
            out(set[0] + " " + written + " " + multi.readMultiByte(multi.length, set[0]) + " "
                + multi.bytesAvailable);
        }
        // A zero byte inside a UTF-16 unit does not end the text; a zero unit does.
        var wide = new ByteArray();
        for (byte in [0x00, 0x4E, 0x00, 0x00, 0x42, 0x00]) wide.writeByte(byte);
        wide.position = 0;
        out(wide.readMultiByte(6, "utf-16le") + " " + wide.bytesAvailable);
        var bom = new ByteArray();
        bom.writeByte(0xEF);
        bom.writeByte(0xBB);
        bom.writeByte(0xBF);
        bom.writeUTFBytes("ok");
        out(bom.toString());

        // Copying between arrays.
        var src = new ByteArray();
        for (i in 0...6) src.writeByte(i + 1);
        var dst = new ByteArray();
        dst.writeBytes(src, 2, 3);
        out(hex(dst) + " " + dst.position);
        dst.writeBytes(src, 4);
        out(hex(dst));
        out(errorOf(function() dst.writeBytes(src, 5, 2)));
        src.position = 1;
        var into = new ByteArray();
        into.writeByte(0xAA);
        src.readBytes(into, 3, 2);
        out(hex(into) + " " + into.position + " " + src.position);
        src.readBytes(into);
        out(hex(into) + " " + src.bytesAvailable);
        out(errorOf(function() src.readBytes(into, 0, 1)));

        // Compression round trips; zlib output starts with its header, deflate has none.
        var plain = new ByteArray();
        for (i in 0...200) plain.writeUTFBytes("abcabcabc");
        var zipped = new ByteArray();
        zipped.writeBytes(plain);
        zipped.compress();
        out(zipped.length < 100);
        out(StringTools.hex(zipped[0], 2) + " " + (zipped.position == zipped.length));
        zipped.uncompress();
        out(zipped.length + " " + zipped.position + " " + (zipped.toString() == plain.toString()));
        var raw = new ByteArray();
        raw.writeUTFBytes("deflate me, deflate me");
        raw.deflate();
        var rawLength = raw.length;
        raw.inflate();
        out((rawLength < 22) + " " + raw.toString());
        var named = new ByteArray();
        named.writeUTFBytes("same");
        (untyped named).compress("deflate");
        var viaInflate = new ByteArray();
        viaInflate.writeBytes(named);
        viaInflate.inflate();
        out(viaInflate.toString());
        (untyped named).uncompress("deflate");
        out(named.toString());
        var packed = new ByteArray();
        packed.writeUTFBytes("lzma lzma lzma lzma");
        (untyped packed).compress("lzma");
        out(StringTools.hex(packed[0], 2) + " " + packed[5] + " " + packed[6] + " " + packed[12]);
        (untyped packed).uncompress("lzma");
        out(packed.toString() + " " + packed.position);
        var junk = new ByteArray();
        junk.writeUTFBytes("not compressed at all");
        out(errorOf(function() junk.uncompress()));
        out(junk.toString());
        var truncated = new ByteArray();
        truncated.writeBytes(plain);
        truncated.compress();
        truncated.length = 10;
        out(errorOf(function() truncated.uncompress()));
        out(errorOf(function() (untyped truncated).compress("rar")));

        // A megabyte of zeros shrinks to about a kilobyte and comes back whole.
        var zeros = new ByteArray();
        zeros.length = 1 << 20;
        zeros.compress();
        out(zeros.length < 2048);
        zeros.uncompress();
        out(zeros.length);

        b.clear();
        out(b.length + " " + b.position);
    }
}
