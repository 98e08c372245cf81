// ByteArray.writeObject and readObject with objectEncoding 0 (AMF 0): the exact bytes of each
// kind of value and of references, the switch to AMF 3 for what AMF 0 has no form for, round
// trips of structures, and hostile bytes that must end in a catchable error.
import flash.utils.ByteArray;

class Point {
    public var x:Int;
    public var label:String;

    public function new(x:Int, label:String) {
        this.x = x;
        this.label = label;
    }
}

class Main {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function hex(b:ByteArray):String {
        var parts = [];
        for (i in 0...b.length) parts.push(StringTools.hex(b[i], 2));
        return parts.join(" ");
    }

    static function amf0():ByteArray {
        var b = new ByteArray();
        b.objectEncoding = 0;
        return b;
    }

    static function fromHex(s:String):ByteArray {
        var b = amf0();
        for (part in s.split(" ")) if (part != "") b.writeByte(Std.parseInt("0x" + part));
        b.position = 0;
        return b;
    }

    static function encoded(v:Dynamic):String {
        var b = amf0();
        b.writeObject(v);
        return hex(b);
    }

    static function roundTrip(v:Dynamic):Dynamic {
        var b = amf0();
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

    static function main() {
        var DateClass:Dynamic = untyped __global__["Date"];
        var XMLClass:Dynamic = untyped __global__["XML"];
        var missing:Dynamic = (untyped {}).nothing;

        var bytes = new ByteArray();
        bytes.writeByte(1);
        bytes.writeByte(2);
        bytes.writeByte(3);
        var ints = new haxe.ds.Vector<Int>(1).toData();
        ints[0] = -1;
        var shared = {};
        var named:Array<Dynamic> = [1];
        Reflect.setField(named, "k", 2);
        var mixed:Array<Dynamic> = [1, "x"];

        var cases:Array<Array<Dynamic>> = [
            ["undefined", missing],
            ["null", null],
            ["true", true],
            ["false", false],
            ["1", 1],
            ["-0.5", -0.5],
            ["empty string", ""],
            ["hi", "hi"],
            ["{a:1}", {a: 1}],
            ["strict array", mixed],
            ["named member", named],
            ["one object twice", [shared, shared]],
            ["function member", {a: 1, f: out}],
            ["Date(0)", untyped __new__(DateClass, 0)],
            ["XML", untyped __new__(XMLClass, "<a/>")],
            ["ByteArray", bytes],
            ["Vector.<int>", ints],
            ["class instance", new Point(7, "b")],
        ];
        for (c in cases) out(c[0] + ": " + encoded(c[1]));

        var long = new StringBuf();
        for (i in 0...70000) long.add("a");
        var longBytes = amf0();
        longBytes.writeObject(long.toString());
        var head = amf0();
        head.writeBytes(longBytes, 0, 5);
        out("long string: " + hex(head) + " length " + longBytes.length);
        longBytes.position = 0;
        out("long string back: " + (longBytes.readObject() == long.toString()));

        // Round trips.
        var nested:Dynamic = roundTrip({a: {b: ([1, "x", {c: true}] : Array<Dynamic>)}, n: -0.25});
        out("nested " + nested.a.b.length + " " + nested.a.b[1] + " " + nested.a.b[2].c + " "
            + nested.n);

        var cyclic:Dynamic = {name: "loop"};
        cyclic.self = cyclic;
        cyclic.list = [cyclic];
        var cycleBack:Dynamic = roundTrip(cyclic);
        out("cycle " + (cycleBack.self == cycleBack) + " " + (cycleBack.list[0] == cycleBack) + " "
            + cycleBack.name);

        var sharedBack:Dynamic = roundTrip([shared, shared, {}]);
        out("shared " + (sharedBack[0] == sharedBack[1]) + " " + (sharedBack[0] == sharedBack[2]));

        var dateBack:Dynamic = roundTrip(untyped __new__(DateClass, 1234567890123.0));
        out("date " + className(dateBack) + " " + dateBack.getTime());

        var holes:Array<Dynamic> = [];
        holes[0] = "first";
        holes[3] = 4;
        Reflect.setField(holes, "tag", "t");
        var holesBack:Dynamic = roundTrip(holes);
        out("holes " + className(holesBack) + " " + holesBack.length + " " + holesBack[0] + " "
            + holesBack[1] + " " + holesBack[3] + " " + holesBack.tag);

        var pointBack:Dynamic = roundTrip(new Point(-3, "p"));
        out("instance " + className(pointBack) + " " + pointBack.x + " " + pointBack.label);

        var inside:Dynamic = roundTrip({data: bytes, list: ints, again: bytes});
        out("switched " + className(inside.data) + " " + hex(inside.data) + " "
            + className(inside.list) + " " + inside.list[0] + " " + (inside.again != inside.data));

        var xmlBack:Dynamic = roundTrip(untyped __new__(XMLClass, "<r k=\"v\"/>"));
        out("xml " + className(xmlBack) + " " + xmlBack.toXMLString());

        var numbers:Array<Dynamic> = roundTrip([-1, 268435456, 4294967295.0, 1.5, missing, null]);
        out("numbers " + numbers.slice(0, 4).join(" ") + " " + untyped __typeof__(numbers[4]) + " "
            + (numbers[5] == null));

        // Hostile bytes: each read fails with the format's error and leaves the position.
        var hostile:Array<Array<String>> = [
            ["empty", ""],
            ["truncated number", "00 3F F0"],
            ["string past the end", "02 00 05 61"],
            ["reference past the table", "07 00 00"],
            ["huge strict array", "0A FF FF FF FF"],
            ["huge long string", "0C FF FF FF FF"],
            ["member name past the end", "03 00 09 61"],
            ["bad end marker", "03 00 00 08"],
            ["unterminated object", "03 00 01 61 05"],
            ["reserved marker", "04"],
            ["unknown marker", "12"],
        ];
        for (h in hostile) {
            var b = fromHex(h[1]);
            out(h[0] + ": " + errorOf(function() b.readObject()) + " at " + b.position);
        }
        var deep = amf0();
        for (i in 0...100000) {
            deep.writeByte(0x0A);
            deep.writeInt(1);
        }
        deep.position = 0;
        out("deep arrays: " + errorOf(function() deep.readObject()));
        var chain:Dynamic = {};
        for (i in 0...100000) chain = {next: chain};
        out("deep write: " + errorOf(function() amf0().writeObject(chain)));

        var rich = amf0();
        rich.writeObject([cyclic, untyped __new__(DateClass, 5), bytes, named, new Point(1, "q"),
            "tail"]);
        var seen = new Map<String, Bool>();
        for (length in 1...rich.length) {
            var prefix = amf0();
            prefix.writeBytes(rich, 0, length);
            prefix.position = 0;
            seen.set(errorOf(function() prefix.readObject()), true);
        }
        var kinds = [for (k in seen.keys()) k];
        kinds.sort(Reflect.compare);
        out("prefixes of " + rich.length + " bytes: " + kinds.join(", "));

        var outcomes = new Map<String, Bool>();
        for (at in 0...rich.length) {
            for (replacement in [0x00, 0x03, 0x07, 0x0A, 0x11, 0x7F, 0xFF]) {
                var changed = amf0();
                changed.writeBytes(rich);
                changed[at] = replacement;
                changed.position = 0;
                outcomes.set(errorOf(function() changed.readObject()), true);
            }
        }
        var outcomeKinds = [for (k in outcomes.keys()) k];
        outcomeKinds.sort(Reflect.compare);
        out("changed bytes: " + outcomeKinds.join(", "));
    }
}
