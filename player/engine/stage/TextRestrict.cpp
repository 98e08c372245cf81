/*
 * Parses a restrict pattern into ordered inclusive ranges, each allowing or refusing; an empty
 * pattern allows nothing.
 */
#include "stage/TextRestrict.h"

namespace swf {

TextRestrict::TextRestrict(std::u32string_view p) {
    bool allow = true;
    // The loop meets this same '^' again and flips allow, so "^a" refuses only 'a'.
    allowByDefault_ = !p.empty() && p[0] == '^';
    for (size_t i = 0; i < p.size(); ++i) {
        char32_t c = p[i];
        if (c == '^') {
            allow = !allow;
            continue;
        }
        if (c == '\\' && i + 1 < p.size()) c = p[++i];
        char32_t last = c;
        // A dash needs a character after it: "a-" names 'a' and '-'.
        if (i + 2 < p.size() && p[i + 1] == '-') {
            last = p[i + 2];
            i += 2;
            if (last == '\\' && i + 1 < p.size()) last = p[++i];
        }
        if (last < c) std::swap(c, last);
        ranges_.push_back({c, last, allow});
    }
}

bool TextRestrict::allows(char32_t c) const {
    // The last range naming the character decides.
    bool allowed = allowByDefault_;
    for (const Range& r : ranges_)
        if (c >= r.first && c <= r.last) allowed = r.allow;
    return allowed;
}

}  // namespace swf
