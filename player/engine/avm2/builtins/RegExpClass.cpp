// RegExp: patterns compiled with PCRE2 (16-bit code units, as the language's strings) in its
// script-compatible mode, with exec, test, lastIndex and the flag properties.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <cmath>

#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/RegExpObject.h"

namespace swf::avm2 {

// Bounds on one match attempt, so a pattern that backtracks without end cannot hang the player:
// the attempt gives up (and counts as no match) past these.
constexpr uint32_t kMatchLimit = 5'000'000;
// Bounds how deeply backtracking may nest, which the match limit, a count over the whole attempt,
// does not.
constexpr uint32_t kDepthLimit = 100'000;
// PCRE2 takes this limit in KiB, so 64 * 1024 is 64 MiB.
constexpr uint32_t kHeapLimitKiB = 64 * 1024;

// Owns one compiled expression with what matching needs: the limits, the result block and the
// names of the groups. If the source does not compile, code_ stays null and match finds nothing,
// without an exception. match is const but writes to the shared result block, so two matches must
// not run on one pattern at the same time.
class CompiledPattern {
public:
    CompiledPattern(const String& source, uint32_t options) {
        std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
            pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
        // CR, LF and the pair CRLF each count as a line end, which decides where a dot stops and
        // where ^ and $ match in multiline mode.
        pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
        int error = 0;
        PCRE2_SIZE offset = 0;
        // The length is in 16-bit code units, as PCRE2 expects at this width, and passing it lets
        // a pattern contain zero characters.
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                  options, &error, &offset, context.get()));
        if (!code_) return;
        matchContext_.reset(pcre2_match_context_create(nullptr));
        pcre2_set_match_limit(matchContext_.get(), kMatchLimit);
        pcre2_set_depth_limit(matchContext_.get(), kDepthLimit);
        pcre2_set_heap_limit(matchContext_.get(), kHeapLimitKiB);
        // Sized from the pattern, so it has room for every group. A successful match therefore
        // does not return 0, PCRE2's sign that the block was too small.
        matchData_.reset(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
        uint32_t captures = 0;
        pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
        // One more than the number of groups, because entry 0 stands for the whole match.
        names_.resize(captures + 1);
        uint32_t count = 0, entrySize = 0;
        PCRE2_SPTR table = nullptr;
        pcre2_pattern_info(code_.get(), PCRE2_INFO_NAMECOUNT, &count);
        pcre2_pattern_info(code_.get(), PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
        pcre2_pattern_info(code_.get(), PCRE2_INFO_NAMETABLE, &table);
        for (uint32_t i = 0; i < count; ++i) {
            // At this width an entry is the group number in one code unit, then the name ending in
            // a zero. For (a)(?<y>b) the one entry is 2, 'y', 0, and names_ becomes "", "", "y";
            // groups without a name keep the empty text.
            const PCRE2_SPTR entry = table + i * entrySize;
            String name(reinterpret_cast<const char16_t*>(entry + 1));
            if (entry[0] < names_.size()) names_[entry[0]] = std::move(name);
        }
    }

    bool valid() const { return code_ != nullptr; }
    const std::vector<String>& names() const { return names_; }

    // Matching calls no script code, so one match-data block serves every call.
    std::optional<RegexMatch> match(Machine& m, const String& input, size_t from) const {
        // Starting exactly at the end is allowed, since an empty match can still be found there.
        if (!code_ || from > input.size()) return std::nullopt;
        const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(input.data()),
                                   input.size(), from, 0, matchData_.get(), matchContext_.get());
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
            rc == PCRE2_ERROR_HEAPLIMIT) {
            // A pattern that reached a limit once is likely to do so again, so the warning is
            // given once per compiled pattern.
            if (!warned_) m.warningSink("a regular expression gave up: it backtracks too much");
            warned_ = true;
            return std::nullopt;
        }
        // Covers both an ordinary failure to match and the remaining PCRE2 errors; the caller
        // cannot tell them apart.
        if (rc < 0) return std::nullopt;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData_.get());
        RegexMatch result;
        // Groups start as unset because rc is just one more than the highest group that took part.
        // With (a)|(b) on "a", rc is 2 and group 2 is not read; on "b", rc is 3 and group 1 is
        // marked PCRE2_UNSET.
        result.groups.resize(names_.size(), {RegexMatch::npos, RegexMatch::npos});
        for (size_t i = 0; i < result.groups.size() && i < static_cast<size_t>(rc); ++i)
            if (ovector[2 * i] != PCRE2_UNSET)
                result.groups[i] = {ovector[2 * i], ovector[2 * i + 1]};
        return result;
    }

private:
    struct CodeFree {
        void operator()(pcre2_code* c) const { pcre2_code_free(c); }
    };
    struct MatchContextFree {
        void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
    };
    struct MatchDataFree {
        void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
    };
    std::unique_ptr<pcre2_code, CodeFree> code_;
    std::unique_ptr<pcre2_match_context, MatchContextFree> matchContext_;
    std::unique_ptr<pcre2_match_data, MatchDataFree> matchData_;
    // Has an entry for the whole match from the start, so a pattern that failed to compile counts
    // 0 groups instead of wrapping below zero.
    std::vector<String> names_{String()};
    // Mutable because match is const, yet has to remember that it warned.
    mutable bool warned_ = false;
};

// Replaces the source, the flags and the compiled pattern, and leaves lastIndex alone. Flags may
// come in any order or twice, and unknown letters are ignored.
void RegExpObject::compile(Machine&, const String& source, const String& flags) {
    source_ = source;
    global_ = flags.find(u'g') != String::npos;
    ignoreCase_ = flags.find(u'i') != String::npos;
    multiline_ = flags.find(u'm') != String::npos;
    dotall_ = flags.find(u's') != String::npos;
    extended_ = flags.find(u'x') != String::npos;
    // The script dialect: \u and \x escapes, `[]` and `[^]`, `$` only at the very end, and a
    // back-reference to a group that did not take part matching the empty string.
    uint32_t options = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF;
    // Without it PCRE2 would also let $ match just before a newline that ends the text. PCRE2
    // ignores it in multiline mode, so it is set in the other case.
    if (!multiline_) options |= PCRE2_DOLLAR_ENDONLY;
    if (ignoreCase_) options |= PCRE2_CASELESS;
    if (multiline_) options |= PCRE2_MULTILINE;
    if (dotall_) options |= PCRE2_DOTALL;
    if (extended_) options |= PCRE2_EXTENDED;
    pattern_ = std::make_shared<const CompiledPattern>(source, options);
}

// The order is fixed, so flags given as "ig" read back as "gi". Passing the result to compile
// gives the same flags again.
String RegExpObject::flagText() const {
    String flags;
    if (global_) flags += u'g';
    if (ignoreCase_) flags += u'i';
    if (multiline_) flags += u'm';
    if (dotall_) flags += u's';
    if (extended_) flags += u'x';
    return flags;
}

std::optional<RegexMatch> RegExpObject::matchFrom(Machine& m, const String& input,
                                                  size_t from) const {
    return pattern_ ? pattern_->match(m, input, from) : std::nullopt;
}

const std::vector<String>& RegExpObject::groupNames() const {
    static const std::vector<String> none{String()};
    return pattern_ ? pattern_->names() : none;
}

size_t RegExpObject::groupCount() const {
    return groupNames().size() - 1;
}

RegExpObject* asRegExp(const Value& v) {
    return v.isObject() ? dynamic_cast<RegExpObject*>(v.asObject()) : nullptr;
}

namespace {

// Checks the receiver for the script methods below and throws for a value that is no RegExp.
RegExpObject& self(Machine& m, const Value& v) {
    RegExpObject* re = asRegExp(v);
    if (!re)
        m.throwError(
            ErrorType::TypeError, 1034,
            "Type Coercion failed: cannot convert " + toUtf8(m.className(v)) + " to RegExp.");
    return *re;
}

// `new RegExp(pattern, flags)`: a RegExp pattern is copied, and then takes no flags.
void initialise(Machine& m, RegExpObject& re, std::span<const Value> args) {
    const Value pattern = arg(args, 0);
    const Value flags = arg(args, 1);
    if (RegExpObject* other = asRegExp(pattern)) {
        // Thrown before anything is compiled, so the object keeps its state. An explicit undefined
        // counts as no flags.
        if (!flags.isUndefined())
            m.throwError(ErrorType::TypeError, 1100,
                         "Cannot supply flags when constructing one RegExp from another.");
        // The copy is compiled anew from source and flags; lastIndex is not carried over.
        re.compile(m, other->source(), other->flagText());
        return;
    }
    re.compile(m, pattern.isUndefined() ? String() : *m.toString(pattern),
               flags.isUndefined() ? String() : *m.toString(flags));
}

}  // namespace

// Makes a RegExp for native code without running the script constructor. The class must be
// installed, and a source that does not compile still gives an object, one that matches nothing.
RegExpObject* newRegExp(Machine& m, const String& source, const String& flags) {
    auto* cls = static_cast<ClassObject*>(m.definitionByName(u"RegExp").asObject());
    auto* re = m.heap().make<RegExpObject>(cls, cls->prototype);
    re->compile(m, source, flags);
    return re;
}

// Builds the array that exec returns. Item 0 is the whole match and item i is group i; a group
// that took no part is undefined, not empty text. For (a)|(b) on "xb" that is "b", undefined, "b",
// with index 1.
Value matchArray(Machine& m, const RegExpObject& re, const RegexMatch& match, const String& input) {
    std::vector<Value> items;
    for (size_t i = 0; i < match.groups.size(); ++i)
        items.push_back(match.isSet(i) ? Value::string(match.text(input, i)) : Value());
    ArrayObject* array = m.newArray(std::move(items));
    array->dynamic().set(m.names().atom("index"),
                         Value::number(static_cast<double>(match.start())));
    array->dynamic().set(m.names().atom("input"), Value::string(input));
    const auto& names = re.groupNames();
    // Named groups are also set as properties of the array. Entry 0 is the whole match and has no
    // name.
    for (size_t i = 1; i < names.size(); ++i)
        if (!names[i].empty())
            array->dynamic().set(m.names().atom(names[i]),
                                 match.isSet(i) ? Value::string(match.text(input, i)) : Value());
    return Value::object(array);
}

// The matching step shared by exec and test. Without the global flag it searches from the start
// and neither reads nor changes lastIndex.
std::optional<RegexMatch> execRegExp(Machine& m, RegExpObject& re, const String& input) {
    size_t from = 0;
    if (re.global()) {
        // NaN has to go first: it would pass both range comparisons below, and converting it to
        // size_t is undefined.
        const double start = std::isnan(re.lastIndex) ? 0 : std::trunc(re.lastIndex);
        // A position outside the text fails and resets lastIndex, so the next call starts over. A
        // position equal to the length is still tried.
        if (start < 0 || start > static_cast<double>(input.size())) {
            re.lastIndex = 0;
            return std::nullopt;
        }
        from = static_cast<size_t>(start);
    }
    auto match = re.matchFrom(m, input, from);
    // This lets a script loop over the matches: a on "banana" with g leaves lastIndex at 2, 4 and
    // 6, then finds nothing and sets it back to 0.
    if (re.global()) re.lastIndex = match ? static_cast<double>(match->end()) : 0;
    return match;
}

void installRegExpClass(Machine& m) {
    ClassObject* cls =
        m.defineBuiltinClass("", "RegExp", m.builtins().objectClass, BuiltinType::None, false);
    cls->allocate = [](Machine& m, ClassObject* c) -> Object* {
        auto* re = m.heap().make<RegExpObject>(c, c->prototype);
        // Compiling the empty pattern gives the object a valid pattern before the initialiser
        // runs.
        re->compile(m, String(), String());
        return re;
    };
    cls->instanceInit =
        m.nativeMethod("RegExp", [](Machine& m, const Value& v, std::span<const Value> args) {
            initialise(m, self(m, v), args);
            return Value();
        });
    cls->callAsFunction = [](Machine& m, const Value& c, std::span<const Value> args) {
        // RegExp(re) returns the same object. With flags it goes on to construct, where initialise
        // throws.
        if (asRegExp(arg(args, 0)) && arg(args, 1).isUndefined()) return args[0];
        return m.construct(c, args);
    };

    m.addGetter(cls, "source", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::string(self(m, v).source());
    });
    struct Flag {
        const char* name;
        bool (RegExpObject::*get)() const;
    };
    // One lambda serves the five flags by calling through a pointer to the accessor. It copies
    // that pointer because the list of flags lasts only as long as the loop.
    for (const Flag& flag :
         {Flag{"global", &RegExpObject::global}, Flag{"ignoreCase", &RegExpObject::ignoreCase},
          Flag{"multiline", &RegExpObject::multiline}, Flag{"dotall", &RegExpObject::dotall},
          Flag{"extended", &RegExpObject::extended}}) {
        m.addGetter(cls, flag.name,
                    [get = flag.get](Machine& m, const Value& v, std::span<const Value>) {
                        return Value::boolean((self(m, v).*get)());
                    });
    }
    m.addGetter(cls, "lastIndex", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::number(self(m, v).lastIndex);
    });
    m.addSetter(cls, "lastIndex", [](Machine& m, const Value& v, std::span<const Value> args) {
        // Converted to a whole number on assignment, so setting 2.7 stores 2. The range is checked
        // when the next match starts.
        self(m, v).lastIndex = m.toInt32(arg(args, 0));
        return Value();
    });
    m.addMethod(
        cls, "exec",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            RegExpObject& re = self(m, v);
            // Kept as a local because the match holds positions, not text, and matchArray cuts the
            // groups out of this same string.
            const String input = args.empty() ? String() : *m.toString(args[0]);
            const auto match = execRegExp(m, re, input);
            return match ? matchArray(m, re, *match, input) : Value::null();
        },
        1);
    m.addMethod(
        cls, "test",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            const String input = args.empty() ? String() : *m.toString(args[0]);
            // With the global flag test moves lastIndex just as exec does, so repeated calls on
            // the same text can give different answers.
            return Value::boolean(execRegExp(m, self(m, v), input).has_value());
        },
        1);
    m.addPrototypeMethod(cls, "toString", [](Machine& m, const Value& v, std::span<const Value>) {
        const RegExpObject& re = self(m, v);
        // Uses the fixed flag order, so new RegExp("ab", "ig") prints as /ab/gi.
        return Value::string(u"/" + re.source() + u"/" + re.flagText());
    });
}

}  // namespace swf::avm2
