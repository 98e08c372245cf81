#pragma once
// The restrict pattern of an input field: which characters the user may type. Characters and
// ranges ("A-Z") are allowed; after a '^' they are refused instead, a second '^' allows again;
// a backslash takes the next character as it is ("\-", "\^", "\\"). A pattern that starts with
// '^' allows everything it does not refuse. Scripts are not held to it.
#include <string>
#include <string_view>
#include <vector>

namespace swf {

class TextRestrict {
public:
    explicit TextRestrict(std::u32string_view pattern);
    bool allows(char32_t c) const;

private:
    struct Range {
        char32_t first, last;
        bool allow;
    };
    std::vector<Range> ranges_;
    bool allowByDefault_ = false;
};

}  // namespace swf
