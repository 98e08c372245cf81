#pragma once
// A RegExp: the pattern's source and flags, the compiled pattern and lastIndex. Patterns run on
// PCRE2's 16-bit library, so match positions are the language's UTF-16 code-unit indices.
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "avm2/Object.h"

namespace swf::avm2 {

class Machine;

// The span of the whole match (group 0) and of each capturing group; an unset group has
// `start == npos`.
struct RegexMatch {
    static constexpr size_t npos = static_cast<size_t>(-1);
    std::vector<std::pair<size_t, size_t>> groups;
    size_t start() const { return groups[0].first; }
    size_t end() const { return groups[0].second; }
    bool isSet(size_t group) const { return groups[group].first != npos; }
    String text(const String& input, size_t group) const {
        return isSet(group)
                   ? input.substr(groups[group].first, groups[group].second - groups[group].first)
                   : String();
    }
};

class CompiledPattern;

class RegExpObject : public Object {
public:
    using Object::Object;

    // Compiles `source` with `flags` (any of "gimsx"); a pattern that does not compile never
    // matches.
    void compile(Machine& m, const String& source, const String& flags);

    const String& source() const { return source_; }
    bool global() const { return global_; }
    bool ignoreCase() const { return ignoreCase_; }
    bool multiline() const { return multiline_; }
    bool dotall() const { return dotall_; }
    bool extended() const { return extended_; }
    String flagText() const;
    double lastIndex = 0;

    // The first match starting at or after `from`, if any.
    std::optional<RegexMatch> matchFrom(Machine& m, const String& input, size_t from) const;
    // The names of named groups, by group number (empty for unnamed ones).
    const std::vector<String>& groupNames() const;
    size_t groupCount() const;

private:
    String source_;
    bool global_ = false, ignoreCase_ = false, multiline_ = false, dotall_ = false,
         extended_ = false;
    std::shared_ptr<const CompiledPattern> pattern_;
};

RegExpObject* asRegExp(const Value& v);
// A new RegExp object, as `new RegExp(source, flags)` makes it.
RegExpObject* newRegExp(Machine& m, const String& source, const String& flags);
// The array `exec` returns: the match, its groups, `index`, `input` and named groups.
Value matchArray(Machine& m, const RegExpObject& re, const RegexMatch& match, const String& input);
// `exec` with lastIndex handling for global patterns.
std::optional<RegexMatch> execRegExp(Machine& m, RegExpObject& re, const String& input);

// String methods that take a pattern (a RegExp, or anything else as literal text).
Value stringMatch(Machine& m, const String& text, const Value& pattern);
Value stringSearch(Machine& m, const String& text, const Value& pattern);
Value stringReplace(Machine& m, const String& text, const Value& pattern, const Value& replacement);
Value stringSplit(Machine& m, const String& text, const Value& delimiter, uint32_t limit);

}  // namespace swf::avm2
