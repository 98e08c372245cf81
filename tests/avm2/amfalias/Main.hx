// Class aliases in ByteArray's two object encodings: the exact bytes of aliased and
// externalizable instances, round trips that come back as the same class, typed variables that
// coerce what they are given, writeObject and readObject inside writeExternal and readExternal
// sharing the enclosing call's references, and hostile input that must end in a catchable error.
import flash.utils.ByteArray;
import flash.utils.IDataInput;
import flash.utils.IDataOutput;
import flash.utils.IExternalizable;

class Point {
    public var x:Int;
    public var label:String;

    public function new(x:Int = 0, label:String = "") {
        this.x = x;
        this.label = label;
    }
}

class Typed {
    public var n:Int;
    public var s:String;

    public function new() {}
}

class Spare {
    public function new() {}
}

class SpareToo {
    public function new() {}
}

// Writes an integer and two values of its own; remembers where the byte array stood each time.
class Ext implements IExternalizable {
    public static var positions:Array<Int> = [];

    public var a:Int;
    public var shared:Dynamic;
    public var other:Dynamic;

    public function new() {
        a = 0;
    }

    public function writeExternal(output:IDataOutput) {
        positions.push((cast output : ByteArray).position);
        output.writeInt(a);
        output.writeObject(shared);
        output.writeObject(other);
    }

    public function readExternal(input:IDataInput) {
        a = input.readInt();
        shared = input.readObject();
        other = input.readObject();
    }
}

// Reads one value more than its data holds.
class Greedy implements IExternalizable {
    public var n:Int;
    public var more:Dynamic;

    public function new() {}

    public function writeExternal(output:IDataOutput) {
        output.writeInt(n);
    }

    public function readExternal(input:IDataInput) {
        n = input.readInt();
        more = input.readObject();
    }
}

class Fussy {
    public function new() {
        throw new flash.errors.Error("not without arguments", 77);
    }
}

class Main {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function register(alias:Dynamic, cls:Dynamic) {
        untyped __global__["flash.net.registerClassAlias"](alias, cls);
    }

    static function byAlias(alias:Dynamic):Dynamic {
        return untyped __global__["flash.net.getClassByAlias"](alias);
    }

    static function hex(b:ByteArray):String {
        var parts = [];
        for (i in 0...b.length) parts.push(StringTools.hex(b[i], 2));
        return parts.join(" ");
    }

    static function fromHex(s:String, encoding:Int = 3):ByteArray {
        var b = new ByteArray();
        b.objectEncoding = encoding;
        for (part in s.split(" ")) if (part != "") b.writeByte(Std.parseInt("0x" + part));
        b.position = 0;
        return b;
    }

    static function encoded(v:Dynamic, encoding:Int = 3):String {
        var b = new ByteArray();
        b.objectEncoding = encoding;
        b.writeObject(v);
        return hex(b);
    }

    static function roundTrip(v:Dynamic, encoding:Int = 3):Dynamic {
        var b = new ByteArray();
        b.objectEncoding = encoding;
        b.writeObject(v);
        b.position = 0;
        var back = b.readObject();
        if (b.bytesAvailable != 0) out("left over: " + b.bytesAvailable);
        return back;
    }

    static function errorOf(f:Void->Void):String {
        try {
            f();
            return "no error";
        } catch (e:Dynamic) {
            return e.name + " " + e.errorID;
        }
    }

    static function className(v:Dynamic):String {
        return untyped __global__["flash.utils.getQualifiedClassName"](v);
    }

    static function ext(a:Int, shared:Dynamic, other:Dynamic):Ext {
        var e = new Ext();
        e.a = a;
        e.shared = shared;
        e.other = other;
        return e;
    }

    static function main() {
        register("pt", Point);
        register("typed", Typed);
        register("ext", Ext);
        register("greedy", Greedy);
        register("fussy", Fussy);

        // The table itself.
        out("by alias " + (byAlias("pt") == Point) + " " + (byAlias("ext") == Ext));
        var refused:Array<Array<Dynamic>> = [
            ["unknown alias", function() byAlias("nothing")],
            ["null alias", function() byAlias(null)],
            ["empty alias", function() byAlias("")],
            ["register null alias", function() register(null, Point)],
            ["register null class", function() register("p", null)],
        ];
        for (r in refused) out(r[0] + ": " + errorOf(r[1]));
        register("point", Point);
        out("renamed " + encoded(new Point(7, "b")) + " / old name: " + errorOf(function() byAlias("pt")));
        register("pt", Point);
        register("spare", Spare);
        register("spare", SpareToo);
        out("alias moved " + (byAlias("spare") == SpareToo) + " " + encoded(new Spare()));

        // AMF 3: what aliased instances are written as.
        var plain = {k: 1};
        var cases:Array<Array<Dynamic>> = [
            ["point", new Point(7, "b")],
            ["two points", ([new Point(1, "a"), new Point(2, "a")] : Array<Dynamic>)],
            ["externalizable", ([plain, ext(258, plain, "k")] : Array<Dynamic>)],
            ["nested externalizable", ext(2, ext(1, null, null), null)],
        ];
        for (c in cases) {
            Ext.positions = [];
            out(c[0] + ": " + encoded(c[1]) + " | " + Ext.positions.join(","));
        }
        var inner = ext(1, null, null);
        out("shared externalizable: " + encoded(ext(2, inner, inner)));
        var after = new ByteArray();
        after.writeByte(0xEE);
        Ext.positions = [];
        after.writeObject([plain, ext(5, plain, "k")]);
        out("after a byte: " + hex(after) + " | " + Ext.positions.join(","));

        // AMF 3 round trips.
        var point:Dynamic = roundTrip(new Point(-3, "p"));
        out("point back " + Std.isOfType(point, Point) + " " + className(point) + " " + point.x
            + " " + point.label);
        after.position = 1;
        var pair:Array<Dynamic> = after.readObject();
        var e:Dynamic = pair[1];
        out("externalizable back " + Std.isOfType(e, Ext) + " " + e.a + " " + (e.shared == pair[0])
            + " " + e.shared.k + " " + e.other + " " + after.bytesAvailable);
        var nested:Dynamic = roundTrip(ext(2, inner, inner));
        out("nested back " + Std.isOfType(nested, Ext) + " " + nested.a + " "
            + Std.isOfType(nested.shared, Ext) + " " + nested.shared.a + " "
            + (nested.shared == nested.other) + " " + nested.shared.shared);

        // Typed variables coerce what the data gives them.
        var typed:Dynamic = fromHex("0A 23 0B 74 79 70 65 64 03 6E 03 73 06 05 31 32 04 05").readObject();
        out("coerced " + Std.isOfType(typed, Typed) + " " + (typed.n + 1) + " "
            + Std.isOfType(typed.s, String) + " " + typed.s + "!");
        var unknown:Dynamic = fromHex("0A 13 07 7A 7A 7A 03 76 04 09").readObject();
        out("unknown name " + className(unknown) + " " + unknown.v);
        var document:Dynamic = fromHex("07 13 3C 61 3E 68 69 3C 2F 61 3E").readObject();
        out("xml document " + className(document) + " " + document.toXMLString());

        // Hostile data: the script's own errors and the format's reach the reader's caller.
        var hostile:Array<Array<String>> = [
            ["readExternal past the end", "0A 07 0D 67 72 65 65 64 79 00 00 00 05"],
            ["readExternal short of its integer", "0A 07 0D 67 72 65 65 64 79 00 00"],
            ["constructor throws", "0A 03 0B 66 75 73 73 79"],
            ["unregistered externalizable", "0A 07 07 7A 7A 7A 00"],
        ];
        for (h in hostile) {
            var b = fromHex(h[1]);
            out(h[0] + ": " + errorOf(function() b.readObject()) + " at " + b.position);
        }

        // AMF 0: typed objects.
        out("amf0 point: " + encoded(new Point(7, "b"), 0));
        out("amf0 externalizable: " + encoded(ext(1, null, null), 0));
        var point0:Dynamic = roundTrip(new Point(4, "q"), 0);
        out("amf0 point back " + Std.isOfType(point0, Point) + " " + point0.x + " " + point0.label);
        var ext0:Dynamic = roundTrip(ext(9, plain, plain), 0);
        out("amf0 externalizable back " + Std.isOfType(ext0, Ext) + " " + ext0.a + " "
            + (ext0.shared == ext0.other) + " " + ext0.shared.k);
        var typed0:Dynamic = fromHex("10 00 05 74 79 70 65 64 00 01 6E 02 00 02 31 32 00 01 73 00 40 14 00 00 00 00 00 00 00 00 09", 0).readObject();
        out("amf0 coerced " + Std.isOfType(typed0, Typed) + " " + (typed0.n + 1) + " " + typed0.s + "!");
        var unknown0:Dynamic = fromHex("10 00 03 7A 7A 7A 00 01 76 00 40 22 00 00 00 00 00 00 00 00 09", 0).readObject();
        out("amf0 unknown name " + className(unknown0) + " " + unknown0.v);
        var fussy0 = fromHex("10 00 05 66 75 73 73 79 00 00 09", 0);
        out("amf0 constructor throws: " + errorOf(function() fussy0.readObject()) + " at " + fussy0.position);

        // Last, as every plain object is written under it from here on: a dynamic class's
        // members follow its alias.
        var ObjectClass:Dynamic = untyped __global__["Object"];
        register("obj", ObjectClass);
        out("dynamic: " + encoded({k: 1}) + " | " + encoded({k: 1}, 0));
        var objectBack:Dynamic = roundTrip({k: 2});
        out("dynamic back " + className(objectBack) + " " + objectBack.k);
    }
}
