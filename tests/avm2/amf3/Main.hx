// ByteArray.writeObject and readObject in AMF 3: the exact bytes of each kind of value and of
// the string, object and traits references, round trips of structures (shared parts, cycles,
// typed values), and hostile bytes that must end in a catchable error.
import flash.utils.ByteArray;
import flash.utils.Dictionary;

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

    static function fromHex(s:String):ByteArray {
        var b = new ByteArray();
        for (part in s.split(" ")) if (part != "") b.writeByte(Std.parseInt("0x" + part));
        b.position = 0;
        return b;
    }

    static function encoded(v:Dynamic):String {
        var b = new ByteArray();
        b.writeObject(v);
        return hex(b);
    }

    static function roundTrip(v:Dynamic):Dynamic {
        var b = new ByteArray();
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
        var ints = new haxe.ds.Vector<Int>(2).toData();
        ints[0] = 1;
        ints[1] = -1;
        var floats = new haxe.ds.Vector<Float>(1).toData();
        floats[0] = 0.5;
        var strings = new haxe.ds.Vector<String>(1).toData();
        strings[0] = "a";
        var shared = {};
        var named:Array<Dynamic> = [1];
        Reflect.setField(named, "k", 2);
        var withFunction = {a: 1, f: out};

        // What each value is written as.
        var cases:Array<Array<Dynamic>> = [
            ["undefined", missing],
            ["null", null],
            ["false", false],
            ["true", true],
            ["0", 0],
            ["1", 1],
            ["127", 127],
            ["128", 128],
            ["300", 300],
            ["16384", 16384],
            ["2^21", 2097152],
            ["2^28-1", 268435455],
            ["-1", -1],
            ["-2^28", -268435456],
            ["2^28", 268435456],
            ["-2^28-1", -268435457],
            ["1.5", 1.5],
            ["empty string", ""],
            ["hi", "hi"],
            ["e acute", "\u00e9"],
            ["hi twice", ["hi", "hi"]],
            ["empty twice", ["", ""]],
            ["{a:1}", {a: 1}],
            ["[1,2]", [1, 2]],
            ["two objects, one traits", [{a: 1}, {a: 2}]],
            ["one object twice", [shared, shared]],
            ["named member", named],
            ["function member", withFunction],
            ["function", out],
            ["Date(0)", untyped __new__(DateClass, 0)],
            ["ByteArray", bytes],
            ["Vector.<int>", ints],
            ["Vector.<Number>", floats],
            ["Vector.<String>", strings],
            ["class instance", new Point(7, "b")],
            ["XML", untyped __new__(XMLClass, "<a/>")],
        ];
        for (c in cases) out(c[0] + ": " + encoded(c[1]));

        // Round trips.
        var nested:Dynamic = roundTrip({a: {b: ([1, "x", {c: true}] : Array<Dynamic>)}, n: -0.25});
        out("nested " + nested.a.b.length + " " + nested.a.b[0] + " " + nested.a.b[1] + " "
            + nested.a.b[2].c + " " + nested.n);

        var cyclic:Dynamic = {name: "loop"};
        cyclic.self = cyclic;
        cyclic.list = [cyclic];
        var cycleBack:Dynamic = roundTrip(cyclic);
        out("cycle " + (cycleBack.self == cycleBack) + " " + (cycleBack.list[0] == cycleBack) + " "
            + (cycleBack != cyclic) + " " + cycleBack.name);

        var sharedBack:Dynamic = roundTrip([shared, shared, {}]);
        out("shared " + (sharedBack[0] == sharedBack[1]) + " " + (sharedBack[0] == sharedBack[2]));

        var date:Dynamic = untyped __new__(DateClass, 1234567890123.0);
        var dateBack:Dynamic = roundTrip(date);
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

        var bytesBack:Dynamic = roundTrip(bytes);
        out("bytes " + className(bytesBack) + " " + hex(bytesBack) + " " + (bytesBack != bytes));

        var fixedInts = new haxe.ds.Vector<Int>(3).toData();
        fixedInts[0] = 5;
        fixedInts[2] = -2147483648;
        var intsBack:Dynamic = roundTrip(fixedInts);
        out("ints " + className(intsBack) + " " + intsBack.length + " " + intsBack.fixed + " "
            + intsBack[0] + " " + intsBack[1] + " " + intsBack[2]);
        var stringsBack:Dynamic = roundTrip(strings);
        out("strings " + className(stringsBack) + " " + stringsBack[0]);

        var xmlBack:Dynamic = roundTrip(untyped __new__(XMLClass, "<r k=\"v\"><c>1</c></r>"));
        out("xml " + className(xmlBack) + " " + xmlBack.toXMLString().split("\n").join(""));

        var key = {id: 1};
        var dictionary = new Dictionary();
        untyped dictionary[key] = "by object";
        untyped dictionary["text"] = "by text";
        var pair:Array<Dynamic> = [dictionary, key];
        var pairBack:Array<Dynamic> = roundTrip(pair);
        var dictionaryBack:Dynamic = pairBack[0];
        var keyBack:Dynamic = pairBack[1];
        out("dictionary " + className(dictionaryBack) + " " + untyped dictionaryBack[keyBack] + " "
            + untyped dictionaryBack["text"] + " " + untyped dictionaryBack[key]);

        var numbers:Array<Dynamic> = roundTrip([-1, 268435456, -268435456, 4294967295.0, 1.5]);
        out("numbers " + numbers.join(" "));

        // Two values in a row: each has tables of its own, and reading stops after each.
        var two = new ByteArray();
        two.writeObject("same");
        two.writeObject("same");
        out("two " + hex(two));
        two.position = 0;
        out("two back " + two.readObject() + " " + two.position + " " + two.readObject() + " "
            + two.bytesAvailable);

        // Hostile bytes: each read fails with the format's error and leaves the position.
        var hostile:Array<Array<String>> = [
            ["empty", ""],
            ["truncated integer", "04 80"],
            ["truncated double", "05 3F F0"],
            ["string past the end", "06 07 61"],
            ["string reference past the table", "06 02"],
            ["object reference past the table", "0A 02"],
            ["traits reference past the table", "0A 05"],
            ["huge dense array", "09 FF FF FF FF 01"],
            ["huge byte array", "0C FF FF FF FF"],
            ["huge vector", "0D FF FF FF FF 00"],
            ["huge dictionary", "11 FF FF FF FF 00"],
            ["huge sealed count", "0A FF FF FF F3 01"],
            ["unknown marker", "12"],
            ["externalizable", "0A 07 03 61"],
        ];
        for (h in hostile) {
            var b = fromHex(h[1]);
            out(h[0] + ": " + errorOf(function() b.readObject()) + " at " + b.position);
        }
        var deepArrays = new ByteArray();
        var deepObjects = new ByteArray();
        for (i in 0...100000) {
            deepArrays.writeByte(0x09);
            deepArrays.writeByte(0x03);
            deepArrays.writeByte(0x01);
            deepObjects.writeByte(0x0A);
            deepObjects.writeByte(i == 0 ? 0x0B : 0x01);
            if (i == 0) deepObjects.writeByte(0x01);
            deepObjects.writeByte(0x03);
            deepObjects.writeByte(0x61);
        }
        deepArrays.position = 0;
        deepObjects.position = 0;
        out("deep arrays: " + errorOf(function() deepArrays.readObject()));
        out("deep objects: " + errorOf(function() deepObjects.readObject()));

        // Writing a structure deeper than the stack allows fails the same way.
        var chain:Dynamic = {};
        for (i in 0...100000) chain = {next: chain};
        out("deep write: " + errorOf(function() new ByteArray().writeObject(chain)));

        // Every proper prefix of a rich encoding runs out of data, and says so.
        var rich = new ByteArray();
        rich.writeObject([cyclic, date, bytes, ints, named, new Point(1, "q"), strings, "tail"]);
        var seen = new Map<String, Bool>();
        for (length in 1...rich.length) {
            var prefix = new ByteArray();
            prefix.writeBytes(rich, 0, length);
            prefix.position = 0;
            seen.set(errorOf(function() prefix.readObject()), true);
        }
        var kinds = [for (k in seen.keys()) k];
        kinds.sort(Reflect.compare);
        out("prefixes of " + rich.length + " bytes: " + kinds.join(", "));

        // Each byte of it changed to a few telling values: what reading gives is a value or one
        // of the format's errors, never a fault of the reader.
        var outcomes = new Map<String, Bool>();
        for (at in 0...rich.length) {
            for (replacement in [0x00, 0x01, 0x06, 0x0A, 0x7F, 0x80, 0xFF]) {
                var changed = new ByteArray();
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
