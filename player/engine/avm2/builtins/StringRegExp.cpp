// The String methods that take a pattern: match, search, replace and split with a RegExp, and
// replace's `$` forms, shared by string and RegExp patterns.
#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/RegExpObject.h"

namespace swf::avm2 {
namespace {

// A string pattern given to match or search is a pattern's source, not literal text.
RegExpObject& patternOf(Machine& m, const Value& pattern) {
    if (RegExpObject* re = asRegExp(pattern)) return *re;
    // An undefined pattern becomes an empty source, not the text "undefined". The new RegExp has
    // no flags, so match takes its non-global path.
    return *newRegExp(m, pattern.isUndefined() ? String() : *m.toString(pattern), String());
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The replacement text with $$, $&, $`, $' and $1..$99 filled in from `match`.
String expand(const String& replacement, const String& input, const RegexMatch& match) {
    String out;
    // Group 0 is the whole match and is not counted. Each match must hold at least that group, or
    // this subtraction would wrap.
    const size_t groups = match.groups.size() - 1;
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char16_t c = replacement[i];
        if (c != u'$' || i + 1 == replacement.size()) {
            out += c;
            continue;
        }
        const char16_t next = replacement[i + 1];
        if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next == u'&') {
            out += match.text(input, 0);
            ++i;
        } else if (next == u'`') {
            out += input.substr(0, match.start());
            ++i;
        } else if (next == u'\'') {
            out += input.substr(match.end());
            ++i;
        } else if (isDigit(next)) {
            size_t group = next - u'0';
            size_t used = 1;
            // Two digits are tried first and kept only if such a group exists. With 12 groups
            // "$12" is group 12; with 3 groups it is group 1 followed by a literal "2". "$01" is
            // group 1.
            if (i + 2 < replacement.size() && isDigit(replacement[i + 2])) {
                const size_t two = group * 10 + (replacement[i + 2] - u'0');
                if (two >= 1 && two <= groups) {
                    group = two;
                    used = 2;
                }
            }
            if (group >= 1 && group <= groups) {
                out += match.text(input, group);
                // Skips the digits; the loop's own increment skips the dollar sign.
                i += used;
            } else {
                // Only the dollar sign is written here. The digits follow as plain characters on
                // the next passes, so "$0" comes out unchanged.
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// A function gets the matched text, each group (undefined if unset), the match position and the
// whole input. Its result is used as it is, so a "$1" in it stays literal, while any other
// replacement is turned into text and expanded anew for each match.
String replacementFor(Machine& m, const Value& replacement, const String& input,
                      const RegexMatch& match) {
    if (!isFunction(replacement)) return expand(*m.toString(replacement), input, match);
    std::vector<Value> args;
    for (size_t i = 0; i < match.groups.size(); ++i)
        args.push_back(match.isSet(i) ? Value::string(match.text(input, i)) : Value());
    args.push_back(Value::number(static_cast<double>(match.start())));
    args.push_back(Value::string(input));
    return *m.toString(m.call(replacement, Value::null(), args));
}

void pushCaptures(std::vector<Value>& parts, const String& input, const RegexMatch& match) {
    for (size_t i = 1; i < match.groups.size(); ++i)
        parts.push_back(match.isSet(i) ? Value::string(match.text(input, i)) : Value());
}

}  // namespace

Value stringMatch(Machine& m, const String& text, const Value& pattern) {
    RegExpObject& re = patternOf(m, pattern);
    if (!re.global()) {
        const auto match = re.matchFrom(m, text, 0);
        return match ? matchArray(m, re, *match, text) : Value::null();
    }
    std::vector<Value> found;
    // The bound includes text.size() so that an empty match at the very end is found too.
    for (size_t from = 0; from <= text.size();) {
        const auto match = re.matchFrom(m, text, from);
        if (!match) break;
        found.push_back(Value::string(match->text(text, 0)));
        // After an empty match the search moves one unit on; otherwise it would find the same
        // match forever.
        from = match->end() > match->start() ? match->end() : match->end() + 1;
    }
    re.lastIndex = 0;
    return found.empty() ? Value::null() : Value::object(m.newArray(std::move(found)));
}

Value stringSearch(Machine& m, const String& text, const Value& pattern) {
    // Searches from 0 whatever lastIndex holds, and leaves lastIndex as it was.
    const auto match = patternOf(m, pattern).matchFrom(m, text, 0);
    return Value::integer(match ? static_cast<int32_t>(match->start()) : -1);
}

Value stringReplace(Machine& m, const String& text, const Value& pattern,
                    const Value& replacement) {
    RegExpObject* re = asRegExp(pattern);
    if (!re) {
        // Literal text: only its first occurrence is replaced.
        const String literal = *m.toString(pattern);
        // An empty literal is found at 0, so the replacement goes in front of the text.
        const size_t at = text.find(literal);
        if (at == String::npos) return Value::string(text);
        RegexMatch match;
        // A match with group 0 alone lets replacementFor serve literals too; "$1" then names no
        // group and stays as written.
        match.groups = {{at, at + literal.size()}};
        return Value::string(text.substr(0, at) + replacementFor(m, replacement, text, match) +
                             text.substr(at + literal.size()));
    }
    String out;
    // Marks the end of the input already written to out. It is kept apart from the search
    // position, which runs one ahead after an empty match: replacing an empty global pattern with
    // "-" in "ab" gives "-a-b-", with no letter lost.
    size_t copied = 0;
    for (size_t from = 0; from <= text.size();) {
        const auto match = re->matchFrom(m, text, from);
        if (!match) break;
        out += text.substr(copied, match->start() - copied);
        out += replacementFor(m, replacement, text, *match);
        copied = match->end();
        if (!re->global()) break;
        from = match->end() > match->start() ? match->end() : match->end() + 1;
    }
    if (re->global()) re->lastIndex = 0;
    return Value::string(out + text.substr(copied));
}

Value stringSplit(Machine& m, const String& text, const Value& delimiter, uint32_t limit) {
    std::vector<Value> parts;
    // Returns before the delimiter is converted, so no script toString runs for a limit of 0.
    if (limit == 0) return Value::object(m.newArray());
    RegExpObject* re = asRegExp(delimiter);
    if (!re) {
        if (delimiter.isUndefined()) {
            parts.push_back(Value::string(text));
        } else {
            const String d = *m.toString(delimiter);
            if (d.empty()) {
                for (char16_t c : text) parts.push_back(Value::string(String(1, c)));
            } else {
                size_t start = 0;
                // Neighbouring or trailing delimiters give empty pieces: "a,,b" splits into "a",
                // "" and "b".
                for (size_t at; (at = text.find(d, start)) != String::npos; start = at + d.size())
                    parts.push_back(Value::string(text.substr(start, at - start)));
                parts.push_back(Value::string(text.substr(start)));
            }
        }
        if (parts.size() > limit) parts.resize(limit);
        return Value::object(m.newArray(std::move(parts)));
    }
    if (text.empty()) {
        // Empty text gives an empty array if the pattern can match it, and one empty piece if not.
        const auto match = re->matchFrom(m, text, 0);
        if (!match) parts.push_back(Value::string(text));
        return Value::object(m.newArray(std::move(parts)));
    }
    // A piece ends where a match starts; an empty match where the current piece starts
    // separates nothing and is passed over.
    size_t pieceStart = 0;
    for (size_t from = 0; from < text.size();) {
        const auto match = re->matchFrom(m, text, from);
        // A match at the end of the text can only be empty, and it separates nothing.
        if (!match || match->start() >= text.size()) break;
        if (match->end() == match->start() && match->start() == pieceStart) {
            from = match->start() + 1;
            continue;
        }
        parts.push_back(Value::string(text.substr(pieceStart, match->start() - pieceStart)));
        if (parts.size() >= limit) return Value::object(m.newArray(std::move(parts)));
        // Captured groups count towards the limit. Splitting "a1b" by (\d) gives "a", "1", "b",
        // and a limit of 2 keeps "a", "1". Several groups can overshoot, hence the resize below.
        pushCaptures(parts, text, *match);
        if (parts.size() >= limit) {
            parts.resize(limit);
            return Value::object(m.newArray(std::move(parts)));
        }
        pieceStart = match->end();
        from = match->end() > match->start() ? match->end() : match->end() + 1;
    }
    // The loop returns once the limit is reached, so there is still room for this last piece,
    // which is empty when a match ended the text.
    parts.push_back(Value::string(text.substr(pieceStart)));
    return Value::object(m.newArray(std::move(parts)));
}

}  // namespace swf::avm2
