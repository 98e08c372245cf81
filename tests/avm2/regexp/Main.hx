// Regular expressions: flags, exec and lastIndex, groups, the pattern dialect, and the String
// methods that take a pattern. Haxe's EReg compiles to the RegExp class; the rest reaches the
// class through the global scope so the pattern and flags come straight from the tables.
class Main {
    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function re(source:String, flags:String):Dynamic {
        var cls:Dynamic = untyped __global__["RegExp"];
        return untyped __new__(cls, source, flags);
    }

    // A match array as "[whole|group|...]@index", an undefined group as "~", a line break as
    // "\\n".
    static function show(m:Dynamic):String {
        if (m == null) return "null";
        var parts = [];
        var n:Int = m.length;
        for (i in 0...n) parts.push(m[i] == null ? "~" : StringTools.replace(m[i], "\n", "\\n"));
        return "[" + parts.join("|") + "]@" + m.index;
    }

    static function list(a:Dynamic):String {
        if (a == null) return "null";
        var parts = [];
        var n:Int = a.length;
        for (i in 0...n) parts.push(a[i] == null ? "~" : a[i]);
        return n + ":" + parts.join("|");
    }

    static function main() {
        // source, flags, input: what exec finds.
        var execCases:Array<Array<String>> = [
            ["(\\d+)-(\\d+)", "", "a 12-34 b"],
            ["abc", "i", "xxABCxx"],
            ["^b", "", "a\nb"],
            ["^b", "m", "a\nb"],
            ["a.b", "", "a\nb"],
            ["a.b", "s", "a\nb"],
            ["a b c", "x", "xxabcxx"],
            ["a$", "", "a\n"],
            ["a$", "m", "a\n"],
            ["[^]b", "", "\nb"],
            ["[]", "", "abc"],
            ["\\u0041\\x42", "", "zzAB"],
            ["(a)?b\\1", "", "b"],
            ["(x)|(y)", "", "y"],
            ["a{2}", "", "a{2}aa"],
            ["(?:ab)+", "", "ababab"],
            ["(?=c)", "", "abc"],
            ["a(?!b)", "", "abac"],
        ];
        for (c in execCases) out(c[0] + "/" + c[1] + ": " + show(re(c[0], c[1]).exec(c[2])));

        var named:Dynamic = re("(?P<year>\\d{4})-(?P<month>\\d\\d)", "");
        var found:Dynamic = named.exec("on 2024-06-01");
        out(found.year + " " + found.month + " " + found.input);

        // Flags as properties, and the text form.
        var flagged:Dynamic = re("a/b", "gimsx");
        out(flagged.source + " " + flagged.global + flagged.ignoreCase + flagged.multiline +
            flagged.dotall + flagged.extended + " " + flagged);
        var plain:Dynamic = re("q", "");
        out(plain.global + " " + plain.ignoreCase + " " + plain.toString());

        // A global pattern walks on from lastIndex, and starts again after a miss.
        var g:Dynamic = re("o", "g");
        var text = "foo boo";
        var walk = [];
        for (i in 0...6) {
            var m:Dynamic = g.exec(text);
            walk.push((m == null ? "null" : Std.string(m.index)) + "/" + g.lastIndex);
        }
        out(walk.join(" "));
        g.lastIndex = 99;
        out(g.test(text) + " " + g.lastIndex);
        var sticky:Dynamic = re("o", "");
        sticky.lastIndex = 5;
        out(sticky.exec(text).index + " " + sticky.lastIndex);

        // Copying and calling.
        var RegExp:Dynamic = untyped __global__["RegExp"];
        var copy:Dynamic = untyped __new__(RegExp, g);
        out(copy.source + " " + copy.global + " " + (copy == g));
        var same:Dynamic = RegExp(g);
        out(same == g);
        try {
            untyped __new__(RegExp, g, "i");
            out("no error");
        } catch (e:Dynamic) {
            out(e.errorID);
        }

        // A pattern that backtracks without end gives up instead of hanging.
        out(re("^(a+)+$", "").test("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!"));
        // A pattern that does not compile never matches.
        out(re("(", "").test("(") + " " + re("[", "").test("["));

        // String.replace: replacement forms, by pattern and by text.
        var replaceCases:Array<Array<String>> = [
            ["(\\w+) (\\w+)", "", "john smith", "$2, $1"],
            ["o", "g", "foo boo", "0"],
            ["o", "", "foo boo", "0"],
            ["b", "", "abc", "[$&|$`|$'|$$]"],
            ["(a)", "", "abc", "$10$2$0$"],
            ["(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "", "abcdefghij", "$10-$11-$1"],
            ["x*", "g", "abc", "-"],
            ["^", "gm", "a\nb", "> "],
        ];
        for (c in replaceCases) {
            var s:Dynamic = c[2];
            out(s.replace(re(c[0], c[1]), c[3]));
        }
        var literal:Dynamic = "a.b.c";
        out(literal.replace(".", "[$&]"));
        var called:Dynamic = "x1y22z";
        out(called.replace(re("(\\d)(\\d)?", "g"), function(all, one, two, at, input) {
            return "<" + all + "," + one + "," + (two == null ? "~" : two) + "," + at + "," + input.length + ">";
        }));

        // String.split with a pattern: captures are kept, empty matches split characters.
        var splitCases:Array<Array<String>> = [
            ["\\d+", "", "a1b22c"],
            ["(\\d)", "", "a1b2c"],
            ["", "", "abc"],
            ["x*", "", "abc"],
            [",", "", "a,,b,"],
            ["x", "", ""],
            ["", "", ""],
            ["(-)|(\\+)", "", "1-2+3"],
        ];
        for (c in splitCases) {
            var s:Dynamic = c[2];
            out(list(s.split(re(c[0], c[1]))));
        }
        var limited:Dynamic = "a1b2c3d";
        out(list(limited.split(re("(\\d)", ""), 3)));
        out(list(limited.split(re("\\d", ""), 0)));

        // String.match and String.search.
        var subject:Dynamic = "one 1 two 22 three 333";
        out(show(subject.match(re("(\\d)(\\d)?", ""))));
        out(list(subject.match(re("\\d+", "g"))));
        out(list(subject.match(re("z", "g"))));
        out(show(subject.match("t(w)o")));
        out(subject.search(re("TWO", "i")) + " " + subject.search("\\d\\d") + " " +
            subject.search(re("z", "")));
        var globalSearch:Dynamic = re("\\d", "g");
        globalSearch.lastIndex = 10;
        out(subject.search(globalSearch) + " " + globalSearch.lastIndex);

        // Haxe's own regular expressions.
        var email = ~/([a-z]+)@([a-z]+)\.com/;
        out(email.match("mail bob@site.com now"));
        out(email.matched(1) + " " + email.matched(2) + " [" + email.matchedLeft() + "] [" +
            email.matchedRight() + "]");
        var pos = email.matchedPos();
        out(pos.pos + " " + pos.len);
        out(~/\s+/g.replace("a  b \t c", " "));
        out(~/[,;]/g.split("a,b;c").join("+"));
        out(~/\d+/g.map("a1b22", function(r) return "<" + r.matched(0) + ">"));
        out(~/^A/i.match("abc") + " " + ~/^B/.match("abc"));
    }
}
