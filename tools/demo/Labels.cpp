/*
 * Makes the demo's texts as read-only edit fields that differ only in box, size, colour, alignment
 * and bound variable. All go through defineLine, which leaves the font id at 0, so each text also
 * defines a device font of its own. Boxes are given as left, right, top, bottom in twips.
 */
#include "Labels.h"

#include "DemoLayout.h"
#include "TextBuilder.h"

namespace demo {
namespace {

// Device-font text: the system's sans-serif, so the demo carries no glyphs of its own.
uint16_t defineLine(builder::MovieBuilder& movie, const std::string& text, builder::Rect rect,
                    uint16_t heightPx, builder::Rgba color, uint8_t align,
                    const std::string& variable = {}) {
    builder::EditTextSpec field;
    field.text = text;
    field.rect = rect;
    field.fontHeight = static_cast<uint16_t>(twips(heightPx));
    field.color = color;
    field.align = align;
    field.noSelect = true;
    // An empty name leaves the field unbound, as for the title and button labels.
    field.variable = variable;
    return builder::defineEditText(movie, field);
}

constexpr uint8_t kLeft = 0, kCentre = 2;

}  // namespace

// The box spans the button's full width, so centring in it centres the label on the face; its top
// at 12 pixels moves the 10-pixel text down. The result always holds an id.
std::optional<uint16_t> defineButtonLabel(builder::MovieBuilder& movie, const std::string& text) {
    return defineLine(movie, text, {0, twips(kButtonWidth), twips(12), twips(kButtonHeight)}, 10,
                      {0xf2, 0xf6, 0xff}, kCentre);
}

// Takes two depths, the given one and the next, so the caller must keep both free.
void addTitle(builder::MovieBuilder& movie, uint16_t depth) {
    movie.place(builder::Place::add(
        depth, defineLine(movie, "swfshell", {twips(16), twips(300), twips(10), twips(44)}, 28,
                          {0xff, 0xff, 0xff}, kLeft)));
    movie.place(builder::Place::add(
        depth + 1,
        defineLine(movie, "one SWF movie, one program",
                   {twips(18), twips(400), twips(44), twips(66)}, 13, {0xc8, 0xd8, 0xf0}, kLeft)));
}

void addStatusLine(builder::MovieBuilder& movie, uint16_t depth) {
    // Insets the text within the status box: it spans x from 17 to 523 and y from 356 to 376,
    // inside a box from 9 to 531 and 352 to 378.
    const int left = kButtonLeft + 8, top = kStatusTop + 4;
    movie.place(
        builder::Place::add(depth, defineLine(movie, "",
                                              {twips(left), twips(kStageWidth - left), twips(top),
                                               twips(top + kStatusHeight - 6)},
                                              13, {0x9f, 0xe0, 0xa0}, kLeft, kStatusVariable)));
}

}  // namespace demo
