// XML namespaces through dynamic access: names read with their declarations, unqualified names
// picking only the default namespace, QNames picking by URI, the namespace methods, and markup
// written back with the declarations it needs.
class Main {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function main() {
        var XML:Dynamic = untyped __global__["XML"];
        var Namespace:Dynamic = untyped __global__["Namespace"];
        var QName:Dynamic = untyped __global__["QName"];
        var x:Dynamic = untyped __new__(XML,
            '<feed xmlns="http://a.example/feed" xmlns:m="http://a.example/meta">'
            + '<entry m:id="7" id="plain"><title>one</title><m:note>hi</m:note></entry>'
            + '<plain xmlns="">p</plain></feed>');
        out(x.name());
        out(x.localName());
        out(x.namespace());
        out(x.namespace("m"));
        out(x.namespace("none"));
        out(x.namespaceDeclarations().length);
        // Unqualified names pick the default xml namespace, which no script set: none.
        out(x.entry.length());
        out(x.child("entry").length());
        out(x.plain.length());
        var feed:Dynamic = untyped __new__(Namespace, "http://a.example/feed");
        var meta:Dynamic = untyped __new__(Namespace, "m", "http://a.example/meta");
        out(meta.prefix + " " + meta.uri);
        var entry:Dynamic = x.child(untyped __new__(QName, feed, "entry"))[0];
        out(entry.child(untyped __new__(QName, meta, "note")).text());
        out(entry.attribute(untyped __new__(QName, meta, "id")));
        out(entry.attribute("id"));
        out(entry.inScopeNamespaces().length);
        out(x.descendants(untyped __new__(QName, meta, "note")).length());
        out(x.descendants(untyped __new__(QName, null, "title")).length());
        // A subtree written alone declares what it uses from around it.
        out(entry.toXMLString());
        var y:Dynamic = untyped __new__(XML, "<a><b/></a>");
        y.setNamespace(meta);
        out(y.toXMLString());
        out(y.name());
        y.addNamespace(untyped __new__(Namespace, "z", "http://a.example/z"));
        out(y.namespaceDeclarations().length);
        y.removeNamespace(untyped __new__(Namespace, "http://a.example/z"));
        out(y.namespaceDeclarations().length);
        y.setName(untyped __new__(QName, feed, "top"));
        out(y.toXMLString());
        var c:Dynamic = x.copy();
        out(c.namespace("m"));
        try {
            untyped __new__(XML, "<p:a/>");
        } catch (e:Dynamic) {
            out(e.errorID);
        }
    }
}
