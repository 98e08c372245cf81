// Dictionary (object keys by identity, primitive keys by their text), Proxy (every hook the
// subclass overrides: get, set, call, has, delete and for-in) and QName.
import flash.utils.Dictionary;

class Bag extends flash.utils.Proxy {
    public var log:Array<String> = [];
    var keys:Array<String> = [];
    var values:Array<Dynamic> = [];

    public function new() {
        super();
    }

    public function plain():String {
        return "plain method";
    }

    function find(name:Dynamic):Int {
        return keys.indexOf(Std.string(name));
    }

    override function getProperty(name:Dynamic):Dynamic {
        log.push("get " + name);
        var i = find(name);
        return i < 0 ? null : values[i];
    }

    override function setProperty(name:Dynamic, value:Dynamic):Void {
        log.push("set " + name + "=" + value);
        var i = find(name);
        if (i < 0) {
            keys.push(Std.string(name));
            values.push(value);
        } else {
            values[i] = value;
        }
    }

    override function hasProperty(name:Dynamic):Bool {
        return find(name) >= 0;
    }

    override function deleteProperty(name:Dynamic):Bool {
        var i = find(name);
        if (i < 0) return false;
        keys.splice(i, 1);
        values.splice(i, 1);
        return true;
    }

    override function callProperty(name:Dynamic, rest:haxe.extern.Rest<Dynamic>):Dynamic {
        var args:Array<Dynamic> = cast rest;
        return "called " + name + "(" + args.join(",") + ")";
    }

    override function nextNameIndex(index:Int):Int {
        return index < keys.length ? index + 1 : 0;
    }

    override function nextName(index:Int):String {
        return keys[index - 1];
    }

    override function nextValue(index:Int):Dynamic {
        return values[index - 1];
    }
}

// A proxy that overrides nothing: its hooks say they must be overridden.
class Bare extends flash.utils.Proxy {
    public function new() {
        super();
    }
}

class Main {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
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
        // Dictionary: two objects with the same text are two keys; primitives share text.
        var d = new Dictionary();
        var a = {name: "a"};
        var b = {name: "b"};
        untyped d[a] = 1;
        untyped d[b] = 2;
        untyped d[1] = "one";
        untyped d["1"] = "one again";
        untyped d["x"] = "ex";
        out(untyped d[a] + " " + untyped d[b] + " " + untyped d[1] + " " + untyped d["x"]);
        out(untyped __in__(a, d) + " " + untyped __in__({name: "a"}, d) + " " +
            untyped __typeof__(d[{}]));
        var objects = 0, texts = [];
        var keys:Array<Dynamic> = untyped __keys__(d);
        for (k in keys) {
            if (untyped __typeof__(k) == "object") {
                objects++;
                texts.push(k.name + "=" + untyped d[k]);
            } else {
                texts.push(k + "=" + untyped d[k]);
            }
        }
        texts.sort(function(x, y) return x < y ? -1 : x > y ? 1 : 0);
        out(objects + " " + texts.join(" "));
        untyped __delete__(d, a);
        untyped __delete__(d, "x");
        var left:Array<Dynamic> = untyped __keys__(d);
        out(untyped __in__(a, d) + " " + untyped __in__(b, d) + " " + left.length);
        untyped d[a] = "back";
        var f = function() return 0;
        untyped d[f] = "function key";
        untyped d[Main] = "class key";
        out(untyped d[a] + " " + untyped d[f] + " " + untyped d[Main]);
        var weak = new Dictionary(true);
        untyped weak[a] = 5;
        out(untyped weak[a]);

        // Proxy: each access reaches its hook with the name as a QName.
        var bag = new Bag();
        var p:Dynamic = bag;
        p.color = "red";
        p.size = 3;
        p.color = "blue";
        out(p.color + " " + p.size + " " + p.missing);
        out(untyped __in__("size", p) + " " + untyped __in__("nothing", p));
        out(p.paint("wall", 2) + " | " + p.plain());
        out(untyped __delete__(p, "size") + " " + untyped __delete__(p, "size") + " " +
            untyped __in__("size", p));
        p.shape = "round";
        var seen:Array<String> = [];
        var proxyKeys:Array<Dynamic> = untyped __keys__(p);
        for (k in proxyKeys) seen.push(k);
        out(seen.join(","));
        out(bag.log.join("; "));
        var bare:Dynamic = new Bare();
        out(errorOf(function() out(bare.anything)) + " / " + errorOf(function() bare.anything = 1) +
            " / " + errorOf(function() bare.run()));

        // QName.
        var QName:Dynamic = untyped __global__["QName"];
        var q:Dynamic = untyped __new__(QName, "http://example.org/ns", "local");
        var plainName:Dynamic = untyped __new__(QName, "bare");
        var copy:Dynamic = untyped __new__(QName, q);
        var any:Dynamic = untyped __new__(QName, null, "x");
        out(q.uri + " " + q.localName + " " + q.toString());
        out("[" + plainName.uri + "] " + plainName.localName + " " + plainName);
        out(copy.uri + " " + copy.localName + " " + (QName(q) == q));
        out(any.uri + " " + any);
        // A QName used as a property name names that namespace and local name.
        var holder:Dynamic = {};
        untyped holder[untyped __new__(QName, "", "viaQName")] = 7;
        out(holder.viaQName);

        // Array's methods that call a function on each item, with the item, its index and the
        // array; an item the callback adds is visited too.
        var items:Dynamic = [3, 8, 5];
        var seen:Array<String> = [];
        items.forEach(function(x:Dynamic, i:Int, a:Dynamic) {
            seen.push(i + ":" + x);
            if (i == 0) a.push(1);
        });
        var named:Dynamic = items.map(function(x, i, a) return x > 4 ? "big" : "" + x);
        var odd:Dynamic = items.filter(function(x, i, a) return x % 2 == 1);
        out(seen.join(" ") + " " + named.join(",") + " " + odd.join(",") + " " +
            items.some(function(x, i, a) return x == 5) + " " +
            items.every(function(x, i, a) return x > 2));
    }
}
