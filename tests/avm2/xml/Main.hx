// The XML and XMLList classes through dynamic access, so the program uses the machine's XML and
// not haxe's own parser: reading markup, children, attributes, descendants, text, writing it
// back, changing it, copies and the class's settings.
class Main {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function main() {
        var XML:Dynamic = untyped __global__["XML"];
        var x:Dynamic = untyped __new__(XML,
            '<shop name="corner"><item id="1" kind="fruit">apple</item>'
            + '<item id="2">pear &amp; plum</item><!-- closed on sundays -->'
            + '<note><b>fresh</b> daily</note></shop>');
        out(x.name());
        out(x.attribute("name"));
        out(x.item.length());
        out(x.item[1]);
        out(x.child("item")[0].attribute("kind"));
        out(x.children().length());
        out(x.elements("note").length());
        out(x.note.hasComplexContent());
        out(x.item[0].hasSimpleContent());
        out(x.descendants("b")[0].text());
        out(x.note.toXMLString());
        out(x.item[0].toXMLString());
        out(x.item[0].parent().attribute("name"));
        out(x.item[1].nodeKind());
        var kids:Dynamic = x.item[1].children();
        out(kids[0].nodeKind());
        out(x.item[1].localName());
        x.appendChild(untyped __new__(XML, '<item id="3"/>'));
        out(x.item.length());
        var c:Dynamic = x.copy();
        c.item[0].appendChild(untyped __new__(XML, "<ripe/>"));
        out(c.item[0].hasComplexContent());
        out(x.item[0].hasComplexContent());
        x.note = "gone";
        out(x.note);
        out(x.item.attribute("id"));
        out(x.attributes().length());
        out(XML.ignoreWhitespace);
        XML.prettyPrinting = false;
        out(x.note.toXMLString());
        XML.prettyPrinting = true;
        try {
            untyped __new__(XML, "<a><b></a>");
        } catch (e:Dynamic) {
            out(e.errorID);
        }
        // A node inside itself, and a tree nested deeper than the player walks: both refused.
        try {
            x.item[0].appendChild(x);
        } catch (e:Dynamic) {
            out(e.errorID);
        }
        var deep:Dynamic = untyped __new__(XML, "<d/>");
        try {
            for (i in 0...600) {
                var next:Dynamic = untyped __new__(XML, "<d/>");
                next.appendChild(deep);
                deep = next;
            }
        } catch (e:Dynamic) {
            out(e.errorID);
        }
        var list:Dynamic = untyped __global__["XMLList"]("<p>1</p><p>2</p>");
        out(list.length());
        out(list.toXMLString());
    }
}
