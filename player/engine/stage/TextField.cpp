/*
 * Holds a text field's characters and lays them out, scrolls them and edits them for scripts,
 * keyboard and pointer. The text is a run of code points with a parallel list holding one format
 * per code point, and the two have to change together. Content edits end in changedText(), which
 * drops the cached layout, refits the box and pulls caret and scroll back into range; layout()
 * rebuilds on the next question about lines or positions. The box is in twips (20 to a pixel),
 * while formats, layout and horizontal scroll are in pixels. Methods that alter what is shown call
 * invalidate() before the change and markChanged() after it.
 */
#include "stage/TextField.h"

#include <algorithm>
#include <cmath>

#include "stage/SpriteInstance.h"
#include "stage/TextCodec.h"
#include "stage/TextRestrict.h"

namespace swf {
namespace {

constexpr double kFit = 1e-6;  // pixels

// Packs red, green and blue as 0xRRGGBB and drops alpha: 255, 128, 0 gives 0xFF8000.
uint32_t rgb(Rgba c) {
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

// Line ends as fields keep them: "\r\n" and "\n" become '\r'.
std::u32string normalized(std::u32string_view in) {
    std::u32string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // Only the '\r' of a pair is skipped; its '\n' then becomes the single '\r', so "a\r\nb"
        // is kept as three characters. A lone '\r' passes through.
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
        out.push_back(in[i] == '\n' ? U'\r' : in[i]);
    }
    return out;
}

}  // namespace

// Keeps a pointer to the definition, which must outlive the field. Options and the new-text format
// are filled in before the initial text is set, because setting it stamps that format on each
// character and may already size the box.
TextField::TextField(const Character& character, const EditTextDef& def, TimelineContext& context)
    : DisplayObject(Kind::Other, &character, context), box_(def.bounds), def_(&def) {
    options_.input = !def.readOnly;
    options_.html = def.html;
    options_.multiline = def.multiline;
    options_.wordWrap = def.wordWrap;
    options_.password = def.password;
    options_.selectable = !def.noSelect;
    options_.border = options_.background = def.border;
    options_.embedFonts = def.useOutlines;
    options_.autoSize = def.autoSize ? AutoSize::Left : AutoSize::None;
    options_.maxChars = def.maxLength.value_or(0);
    options_.variable = def.variableName;
    newFormat_ = TextFormat::defaults();
    // When the id has no font, or the font has no name, the default font name stays in place.
    if (const Character* c = context.character(def.fontId); c && c->font) {
        if (!c->font->name.empty()) newFormat_.font = c->font->name;
        newFormat_.bold = c->font->bold;
        newFormat_.italic = c->font->italic;
    }
    // Definition measures are twips and formats use pixels, so a font height of 240 becomes size
    // 12.
    newFormat_.size = def.fontHeight / 20.0;
    newFormat_.color = rgb(def.color);
    newFormat_.align = def.align;
    newFormat_.leftMargin = def.leftMargin / 20.0;
    newFormat_.rightMargin = def.rightMargin / 20.0;
    newFormat_.indent = def.indent / 20.0;
    newFormat_.leading = def.leading / 20.0;
    if (options_.html)
        setHtmlText(def.initialText);
    else
        setText(def.initialText);
}

// A field made without a character: the size comes in pixels, is stored as twips, and a negative
// size counts as zero.
TextField::TextField(TimelineContext& context, double width, double height)
    : DisplayObject(Kind::Other, nullptr, context),
      box_{0, 0, std::max(0.0, width) * 20, std::max(0.0, height) * 20, false} {
    options_.input = false;
    newFormat_ = TextFormat::defaults();
}

std::string TextField::text() const {
    return toUtf8(text_);
}

void TextField::setText(std::string_view utf8) {
    invalidate();
    text_ = normalized(toUtf32(utf8));
    // One format per code point, counted after line ends were normalized, so the sizes match.
    formats_.assign(text_.size(), newFormat_);
    caret_ = anchor_ = std::min(caret_, text_.size());
    changedText();
}

// The markup is written anew from text and formats, so it need not equal the string that was set.
std::string TextField::htmlText() const {
    if (!options_.html) return text();
    return writeHtml({text_, formats_});
}

void TextField::setHtmlText(std::string_view html) {
    invalidate();
    // Outside HTML mode the markup is plain text, tags included.
    if (!options_.html) {
        setText(html);
        return;
    }
    StyledText parsed = parseHtml(html, newFormat_, options_.condenseWhite);
    text_ = std::move(parsed.text);
    formats_ = std::move(parsed.formats);
    caret_ = anchor_ = std::min(caret_, text_.size());
    changedText();
}

void TextField::replaceText(size_t begin, size_t end, std::u32string_view with) {
    invalidate();
    // The end is clamped first and the beginning against it, so positions past the text or in
    // reverse order give an empty range at a valid place instead of an exception.
    end = std::min(end, text_.size());
    begin = std::min(begin, end);
    const std::u32string added = normalized(with);
    text_.replace(begin, end - begin, added);
    // The same range is cut from and filled in the formats, so index i still means the same
    // character in both. Replacing 1..3 of "hello" with "XYZ" gives "hXYZlo", three new formats at
    // 1, and the caret at 4.
    formats_.erase(formats_.begin() + static_cast<std::ptrdiff_t>(begin),
                   formats_.begin() + static_cast<std::ptrdiff_t>(end));
    formats_.insert(formats_.begin() + static_cast<std::ptrdiff_t>(begin), added.size(),
                    newFormat_);
    caret_ = anchor_ = begin + added.size();
    changedText();
}

// The mask keeps the length and the line ends, so indexes from the layout still fit the real text,
// the formats and the caret.
std::u32string TextField::shownChars() const {
    if (!options_.password) return text_;
    std::u32string masked = text_;
    for (char32_t& c : masked)
        if (c != '\r') c = '*';
    return masked;
}

TextFormat TextField::formatOf(size_t begin, size_t end) const {
    end = std::min(end, text_.size());
    begin = std::min(begin, end);
    // An empty range answers with the character before it, or the first one at position 0. type()
    // relies on this to make typed text continue what it follows.
    if (begin == end) {
        if (text_.empty()) return newFormat_;
        return formats_[begin > 0 ? begin - 1 : 0];
    }
    TextFormat f = formats_[begin];
    for (size_t i = begin + 1; i < end; ++i) f.keepCommon(formats_[i]);
    return f;
}

void TextField::setFormat(const TextFormat& format, size_t begin, size_t end) {
    invalidate();
    end = std::min(end, text_.size());
    for (size_t i = std::min(begin, end); i < end; ++i) formats_[i].apply(format);
    // Paragraph settings hold for whole paragraphs: the first character's decide.
    changedText();
}

void TextField::setNewTextFormat(const TextFormat& format) {
    newFormat_.apply(format);
}

void TextField::setOptions(const FieldOptions& options) {
    invalidate();
    const bool htmlChanged = options.html != options_.html;
    options_ = options;
    if (htmlChanged && !options_.html) {
        // Leaving HTML keeps the plain text.
    }
    // Wrapping, masking and embedded fonts all feed the layout, so it has to be built again under
    // the new options.
    changedText();
}

// The left and top edges stay and the right and bottom ones move. The layout goes because its
// width comes from the box.
void TextField::setBoxSize(double width, double height) {
    invalidate();
    box_.xMax = box_.xMin + std::max(0.0, width) * 20;
    box_.yMax = box_.yMin + std::max(0.0, height) * 20;
    layout_.reset();
    markChanged();
}

// Finds the movie's font for a format, or null when there is none or embedding is off. The
// definition's own font wins if it is nameless or the name matches; otherwise the lowest id with
// that name and some glyphs does.
const Font* TextField::embeddedFont(const TextFormat& format) const {
    if (!options_.embedFonts) return nullptr;
    const std::string name = format.font.value_or("");
    if (def_) {
        if (const Character* c = context_.character(def_->fontId);
            c && c->font && (c->font->name.empty() || c->font->name == name))
            return c->font.get();
    }
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second;
    const Font* found = nullptr;
    // The counter is wider than the ids: a 16-bit one would wrap at 0xFFFF and a search without a
    // match would not end.
    for (uint32_t id = 1; id <= 0xFFFF && !found; ++id) {
        const Character* c = context_.character(static_cast<uint16_t>(id));
        if (c && c->font && !c->font->glyphs.empty() && c->font->name == name)
            found = c->font.get();
    }
    // A miss is stored as null too, so an unknown name costs the walk over all ids only once.
    fonts_[name] = found;
    return found;
}

// Rebuilds if the layout was dropped or the device font metrics have changed since. The reference
// holds only until the layout is next dropped or rebuilt, so don't keep it across a text change.
const FieldLayout& TextField::layout() const {
    if (!layout_ || layoutGeneration_ != deviceFontMetricsGeneration()) relayout();
    return *layout_;
}

void TextField::relayout() const {
    LayoutOptions o;
    // A box narrower than its two gutters gives width 0, not a negative one.
    o.width = std::max(0.0, boxWidth() - 2 * kFieldGutter);
    o.wordWrap = options_.wordWrap;
    o.multiline = options_.multiline;
    o.embedded = [this](const TextFormat& f) { return embeddedFont(f); };
    layout_ = layoutField(shownChars(), formats_, newFormat_, o);
    layoutGeneration_ = deviceFontMetricsGeneration();
}

int TextField::maxScroll() const {
    const auto& lines = layout().lines;
    if (lines.empty()) return 1;
    const double room = boxHeight() - 2 * kFieldGutter;
    const double bottom = lines.back().top + lines.back().height();
    size_t first = lines.size() - 1;
    // Line heights add up with rounding errors: a line that fits to a millionth of a pixel fits.
    while (first > 0 && bottom - lines[first - 1].top <= room + kFit) --first;
    return static_cast<int>(first) + 1;
}

int TextField::bottomScroll() const {
    const auto& lines = layout().lines;
    if (lines.empty()) return 1;
    const size_t first = std::min<size_t>(scroll_ - 1, lines.size() - 1);
    const double limit = lines[first].top + boxHeight() - 2 * kFieldGutter;
    size_t last = first;
    while (last + 1 < lines.size() &&
           lines[last + 1].top + lines[last + 1].height() <= limit + kFit)
        ++last;
    return static_cast<int>(last) + 1;
}

void TextField::setScroll(int line) {
    const int to = std::clamp(line, 1, maxScroll());
    // Nothing is redrawn or reported when the clamped line is the current one.
    if (to == scroll_) return;
    invalidate();
    scroll_ = to;
    markChanged();
    if (context_.textScrolled) context_.textScrolled(*this);
}

double TextField::maxHScroll() const {
    const double room = boxWidth() - 2 * kFieldGutter;
    // Whole pixels only: text 150.7 wide in 100 of room scrolls at most 50.
    return std::max(0.0, std::floor(layout().textWidth - room));
}

void TextField::setHScroll(double pixels) {
    const double to = std::clamp(std::floor(pixels), 0.0, maxHScroll());
    if (to == hscroll_) return;
    invalidate();
    hscroll_ = to;
    markChanged();
    if (context_.textScrolled) context_.textScrolled(*this);
}

void TextField::changedText() {
    layout_.reset();
    // Fitting comes before the scroll limits, since they depend on the size of the box.
    fitSize();
    caret_ = std::min(caret_, text_.size());
    anchor_ = std::min(anchor_, text_.size());
    // A field at its first line and column is in range whatever its layout, so a new field is
    // laid out only once something draws or measures it: at start, on the painting thread,
    // whose fonts are then the only ones the first frame makes ready.
    if (scroll_ > 1) scroll_ = std::min(scroll_, maxScroll());
    if (hscroll_ > 0) hscroll_ = std::min(hscroll_, maxHScroll());
    markChanged();
}

// Auto-size keeps the top edge and sets the height from the text; wrapped fields keep their width.
// Otherwise the right edge, the centre or the left edge stays put: a box from 0 to 2000 shrinking
// to 1200 becomes 800 to 2000, 400 to 1600 or 0 to 1200.
void TextField::fitSize() {
    if (options_.autoSize == AutoSize::None) return;
    const FieldLayout& l = layout();
    const double height = (l.textHeight + 2 * kFieldGutter) * 20;
    box_.yMax = box_.yMin + height;
    if (options_.wordWrap) return;
    const double width = (l.textWidth + 2 * kFieldGutter) * 20;
    const double old = box_.xMax - box_.xMin;
    if (options_.autoSize == AutoSize::Right)
        box_.xMin = box_.xMax - width;
    else if (options_.autoSize == AutoSize::Center)
        box_.xMin += (old - width) / 2;
    box_.xMax = box_.xMin + width;
    // The layout was made for the old width. Its measures are read above, before it goes.
    layout_.reset();
}

// The beginning becomes the fixed end and the end becomes the caret, so a reversed pair puts the
// caret on the left.
void TextField::setSelection(size_t begin, size_t end) {
    invalidate();
    anchor_ = std::min(begin, text_.size());
    caret_ = std::min(end, text_.size());
    caretOn_ = true;
    keepCaretInView();
    markChanged();
}

std::u32string TextField::selectedChars() const {
    return text_.substr(selectionBegin(), selectionEnd() - selectionBegin());
}

void TextField::setFocused(bool focused) {
    if (focused == focused_) return;
    invalidate();
    focused_ = focused;
    // Restarts the blink with the caret showing.
    caretOn_ = true;
    markChanged();
}

void TextField::blink() {
    if (!focused_ || !options_.input) return;
    invalidate();
    caretOn_ = !caretOn_;
    markChanged();
}

bool TextField::type(std::u32string_view typed) {
    if (!options_.input) return false;
    std::u32string accepted;
    const std::optional<TextRestrict> restrict =
        options_.restrict ? std::optional<TextRestrict>(TextRestrict(*options_.restrict))
                          : std::nullopt;
    for (char32_t c : typed) {
        if (c == '\n') c = '\r';
        if (c == '\r' && !options_.multiline) continue;
        if (c < 32 && c != '\r' && c != '\t') continue;
        // Line ends skip the restriction; whether they are allowed is up to the multiline option
        // alone.
        if (restrict && c != '\r' && !restrict->allows(c)) continue;
        accepted.push_back(c);
    }
    const size_t begin = selectionBegin(), end = selectionEnd();
    if (options_.maxChars > 0) {
        // Selected characters will be replaced, so they don't count: a limit of 10 with 8
        // characters, 3 of them selected, leaves room for 5. What exceeds the room is cut off the
        // end.
        const size_t kept = text_.size() - (end - begin);
        const size_t room = static_cast<size_t>(options_.maxChars) > kept
                                ? static_cast<size_t>(options_.maxChars) - kept
                                : 0;
        accepted.resize(std::min(accepted.size(), room));
    }
    if (accepted.empty() && begin == end) return false;
    // Typed text takes the format of where it goes.
    const TextFormat saved = newFormat_;
    // replaceText() stamps newFormat_ on what it inserts, so the format is swapped in for that
    // call and put back after it.
    newFormat_ = formatOf(begin, begin);
    replaceText(begin, end, accepted);
    newFormat_ = saved;
    caretOn_ = true;
    keepCaretInView();
    if (context_.textEdited) context_.textEdited(*this);
    return true;
}

// Clamps the position, so callers may pass one past the end. Extending leaves the anchor where it
// is, which grows or shrinks the selection.
void TextField::moveCaret(size_t to, bool extend) {
    invalidate();
    caret_ = std::min(to, text_.size());
    if (!extend) anchor_ = caret_;
    caretOn_ = true;
    keepCaretInView();
    markChanged();
}

// Returns whether the key moved the caret, changed the selection or edited the text. The layout
// reference taken here must not be used after replaceText() or type(), which drop it.
bool TextField::edit(EditKey key, bool extend) {
    const size_t before = caret_, anchorBefore = anchor_;
    const FieldLayout& l = layout();
    const size_t line = l.lineOf(caret_);
    const auto vertical = [&](int lines) {
        const double x = l.x[caret_];
        // Signed arithmetic lets a step above the first line go negative and be clamped to 0
        // instead of wrapping.
        const long target = std::clamp<long>(static_cast<long>(line) + lines, 0,
                                             static_cast<long>(l.lines.size()) - 1);
        const TextLine& t = l.lines[static_cast<size_t>(target)];
        // Aims at the middle of the target line, away from the borders with its neighbours.
        return l.indexAt(x, t.top + t.height() / 2);
    };
    switch (key) {
        case EditKey::Left:
            // Without extending, an arrow key first collapses a selection to its edge on that side
            // instead of moving by a character.
            if (!extend && anchor_ != caret_)
                moveCaret(selectionBegin(), false);
            else
                moveCaret(caret_ > 0 ? caret_ - 1 : 0, extend);
            break;
        case EditKey::Right:
            if (!extend && anchor_ != caret_)
                moveCaret(selectionEnd(), false);
            else
                moveCaret(caret_ + 1, extend);
            break;
        case EditKey::Up:
            moveCaret(vertical(-1), extend);
            break;
        case EditKey::Down:
            moveCaret(vertical(1), extend);
            break;
        case EditKey::PageUp:
            moveCaret(vertical(-(bottomScroll() - scroll_ + 1)), extend);
            break;
        case EditKey::PageDown:
            moveCaret(vertical(bottomScroll() - scroll_ + 1), extend);
            break;
        case EditKey::Home:
            moveCaret(l.lines.empty() ? 0 : l.lines[line].begin, extend);
            break;
        case EditKey::End: {
            size_t end = l.lines.empty() ? 0 : l.lines[line].end;
            // A line's end lies after its '\r', which is where the next line begins, so the caret
            // stops before the line end.
            if (end > 0 && end <= text_.size() && end > l.lines[line].begin &&
                text_[end - 1] == '\r')
                --end;
            moveCaret(end, extend);
            break;
        }
        case EditKey::SelectAll:
            anchor_ = 0;
            moveCaret(text_.size(), true);
            break;
        case EditKey::Backspace:
        case EditKey::Delete: {
            if (!options_.input) return false;
            size_t begin = selectionBegin(), end = selectionEnd();
            if (begin == end) {
                if (key == EditKey::Backspace && begin > 0) --begin;
                if (key == EditKey::Delete && end < text_.size()) ++end;
            }
            if (begin == end) return false;
            replaceText(begin, end, {});
            caretOn_ = true;
            keepCaretInView();
            if (context_.textEdited) context_.textEdited(*this);
            return true;
        }
        case EditKey::Enter:
            return options_.multiline && type(U"\r");
    }
    return caret_ != before || anchor_ != anchorBefore;
}

// Turns a point in the field's own twips into layout pixels by taking off the box corner and
// gutter and adding what is scrolled away, then asks the layout for the nearest index.
size_t TextField::indexAtLocal(Point local) const {
    const FieldLayout& l = layout();
    const double px = local.x / 20.0 - box_.xMin / 20.0 - kFieldGutter + hscroll_;
    const size_t first = std::min<size_t>(scroll_ - 1, l.lines.empty() ? 0 : l.lines.size() - 1);
    const double top = l.lines.empty() ? 0 : l.lines[first].top;
    const double py = local.y / 20.0 - box_.yMin / 20.0 - kFieldGutter + top;
    return l.indexAt(px, py);
}

void TextField::pointerPress(Point local, bool extend) {
    if (!options_.selectable) return;
    moveCaret(indexAtLocal(local), extend);
}

void TextField::pointerDrag(Point local) {
    if (!options_.selectable) return;
    // The anchor stays where the press put it, so dragging selects from there.
    moveCaret(indexAtLocal(local), true);
}

std::u32string TextField::cutSelection() {
    if (!options_.input || caret_ == anchor_) return {};
    // Copied before the removal, which collapses the selection.
    std::u32string cut = selectedChars();
    replaceText(selectionBegin(), selectionEnd(), {});
    keepCaretInView();
    if (context_.textEdited) context_.textEdited(*this);
    return cut;
}

void TextField::keepCaretInView() {
    const FieldLayout& l = layout();
    if (l.lines.empty()) return;
    const int line = static_cast<int>(l.lineOf(caret_)) + 1;
    if (line < scroll_) setScroll(line);
    while (line > bottomScroll() && scroll_ < maxScroll()) setScroll(scroll_ + 1);
    const double room = boxWidth() - 2 * kFieldGutter;
    const double x = l.x[std::min(caret_, l.x.size() - 1)];
    if (x < hscroll_)
        setHScroll(x);
    else if (x > hscroll_ + room)
        setHScroll(x - room);
}

}  // namespace swf
