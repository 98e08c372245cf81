#pragma once
// The markup text fields take as htmlText: <b>, <i>, <u>, <font face size color>, <p align>,
// <br>, <a href target>, <li>, <textformat> (margins, indent, leading, block indent, tab stops)
// and the entities &lt; &gt; &amp; &quot; &apos; &nbsp; &#N; &#xN;. Unknown tags are dropped
// with their text kept. Paragraphs end in '\r', the line break fields store.
#include <string>
#include <string_view>
#include <vector>

#include "stage/TextFormat.h"

namespace swf {

// Text with a complete format for each character.
struct StyledText {
    std::u32string text;
    std::vector<TextFormat> formats;
};

// `base` is the format of text outside any tag. With `condenseWhite` runs of blanks and line
// ends become one space.
StyledText parseHtml(std::string_view html, const TextFormat& base, bool condenseWhite);

// The markup for `text`, one <P> (or <LI> for bullets) per paragraph, a <FONT> per run.
std::string writeHtml(const StyledText& text);

}  // namespace swf
