// describeType (read back through the XML it returns), getDefinitionByName and
// getQualifiedSuperclassName.
interface Thing {
    function hello(x:Int, ?y:String):String;
}

class Base {
    public var a:Int = 1;

    public function new() {}

    public function hello(x:Int, ?y:String):String {
        return "hi";
    }
}

class Child extends Base implements Thing {
    public static var count:Int = 0;
    public static inline var LIMIT = "limit";

    public var b:String;

    public function new() {
        super();
    }

    public static function make():Child {
        return new Child();
    }

    public function run():Void {}
}

class Main {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }


    static function attr(x:Dynamic, name:String):String {
        var list:Dynamic = x.attributes();
        var n:Int = list.length();
        for (i in 0...n) {
            var a:Dynamic = list[i];
            if (a.localName() == name) return a.toString();
        }
        return "-";
    }

    // Each child element as tag(name:type), in document order.
    static function summary(x:Dynamic):String {
        var parts = [];
        var list:Dynamic = x.elements();
        var n:Int = list.length();
        for (i in 0...n) {
            var e:Dynamic = list[i];
            var tag:String = e.localName();
            var text = tag + "(" + attr(e, "name") + ":" + attr(e, tag == "method" ? "returnType" : "type");
            if (tag == "accessor") text += ":" + attr(e, "access");
            if (tag == "method") {
                text += ":" + attr(e, "declaredBy");
                var params:Dynamic = e.elements();
                var pn:Int = params.length();
                for (j in 0...pn) text += ":" + attr(params[j], "type") + (attr(params[j], "optional") == "true" ? "?" : "");
            }
            parts.push(text + ")");
        }
        return parts.join(" ");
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
        var describeType:Dynamic = untyped __global__["flash.utils.describeType"];
        var child = new Child();
        var d:Dynamic = describeType(child);
        out(attr(d, "name") + " base=" + attr(d, "base") + " dynamic=" + attr(d, "isDynamic") +
            " final=" + attr(d, "isFinal") + " static=" + attr(d, "isStatic"));
        out(summary(d));

        var c:Dynamic = describeType(Child);
        out(attr(c, "name") + " base=" + attr(c, "base") + " static=" + attr(c, "isStatic"));
        out(summary(c));
        var factory:Dynamic = c.factory;
        out(attr(factory[0], "type"));

        var bytes:Dynamic = describeType(new flash.utils.ByteArray());
        var accessors = [];
        var list:Dynamic = bytes.accessor;
        var n:Int = list.length();
        for (i in 0...n) {
            var name = attr(list[i], "name");
            if (name == "length" || name == "bytesAvailable" || name == "position")
                accessors.push(name + ":" + attr(list[i], "access"));
        }
        out(attr(bytes, "name") + " " + accessors.join(" "));
        out(attr(describeType(5), "name") + " " + attr(describeType(2.5), "name") + " " +
            attr(describeType("s"), "name") + " " + attr(describeType(null), "name") + " " +
            attr(describeType([]), "isDynamic"));

        var superName:Dynamic = untyped __global__["flash.utils.getQualifiedSuperclassName"];
        out(superName(child) + " " + superName(Child) + " " + superName(new Base()) + " " +
            superName(untyped __global__["Object"]) + " " + superName(3));

        var byName:Dynamic = untyped __global__["flash.utils.getDefinitionByName"];
        out((byName("Child") == Child) + " " + (byName("flash.utils.ByteArray") == flash.utils.ByteArray) +
            " " + (byName("flash.utils::ByteArray") == flash.utils.ByteArray) + " " +
            errorOf(function() byName("no.such.Thing")));
        var made:Dynamic = untyped __new__(byName("Child"));
        out(made.a + " " + Std.isOfType(made, Base));
    }
}
