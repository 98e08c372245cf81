/*
 * Combines character formats member by member, with an unset optional standing for no value. apply
 * lays a partial format over a fuller one, while keepCommon can only clear members. The members
 * are written out by hand, so a new one needs a line in both methods and a value in defaults, or
 * it is silently left behind.
 */
#include "stage/TextFormat.h"

namespace swf {

namespace {

template <typename T>
void take(std::optional<T>& into, const std::optional<T>& from) {
    if (from) into = from;
}

template <typename T>
void common(std::optional<T>& mine, const std::optional<T>& theirs) {
    // An unset side differs from a set one, so a cleared member stays cleared: sizes 12, 14, 12
    // end unset.
    if (mine != theirs) mine.reset();
}

}  // namespace

TextFormat TextFormat::defaults() {
    TextFormat f;
    f.font = "Times New Roman";
    f.size = 12;
    f.color = 0;
    f.bold = f.italic = f.underline = f.bullet = false;
    f.url = f.target = "";
    f.align = TextAlign::Left;
    f.leftMargin = f.rightMargin = f.indent = f.leading = f.blockIndent = 0;
    // An empty list, not an unset one, because a complete format has a value in every member.
    f.tabStops = std::vector<double>{};
    return f;
}

void TextFormat::apply(const TextFormat& o) {
    take(font, o.font);
    take(size, o.size);
    take(color, o.color);
    take(bold, o.bold);
    take(italic, o.italic);
    take(underline, o.underline);
    take(bullet, o.bullet);
    take(url, o.url);
    take(target, o.target);
    take(align, o.align);
    take(leftMargin, o.leftMargin);
    take(rightMargin, o.rightMargin);
    take(indent, o.indent);
    take(leading, o.leading);
    take(blockIndent, o.blockIndent);
    take(tabStops, o.tabStops);
}

void TextFormat::keepCommon(const TextFormat& o) {
    common(font, o.font);
    common(size, o.size);
    common(color, o.color);
    common(bold, o.bold);
    common(italic, o.italic);
    common(underline, o.underline);
    common(bullet, o.bullet);
    common(url, o.url);
    common(target, o.target);
    common(align, o.align);
    common(leftMargin, o.leftMargin);
    common(rightMargin, o.rightMargin);
    common(indent, o.indent);
    common(leading, o.leading);
    common(blockIndent, o.blockIndent);
    common(tabStops, o.tabStops);
}

}  // namespace swf
