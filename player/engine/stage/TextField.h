#pragma once
// A text field on stage: placed from the file (DefineEditText) or made by a script. It owns its
// text with a format per character, its settings, its layout, the caret and the selection, and
// the editing a user does in it. No drawing and no scripts here: render/ draws what it holds, the
// script host reads and writes it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "stage/DisplayObject.h"
#include "stage/HtmlText.h"
#include "stage/TextFieldLayout.h"
#include "stage/TextFormat.h"

namespace swf {

enum class AutoSize : uint8_t { None, Left, Center, Right };

// What a field is set to beyond its text. Change through TextField::setOptions.
struct FieldOptions {
    bool input = false;  // type "input": the user may type into it
    bool html = false, multiline = false, wordWrap = false, password = false;
    bool selectable = true, border = false, background = false, embedFonts = false;
    bool condenseWhite = false;
    uint32_t borderColor = 0x000000, backgroundColor = 0xFFFFFF;
    AutoSize autoSize = AutoSize::None;
    int maxChars = 0;                        // 0: no limit
    std::optional<std::u32string> restrict;  // unset: every character
    std::string variable;
};

// Keys that edit or move in a field.
enum class EditKey : uint8_t {
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Backspace,
    Delete,
    Enter,
    SelectAll
};

class TextField : public DisplayObject {
public:
    // Placed from the file.
    TextField(const Character& character, const EditTextDef& def, TimelineContext& context);
    // Made by a script: an empty field with its box at (0, 0) and this size, in pixels.
    TextField(TimelineContext& context, double width, double height);

    // --- Contents: code points, '\r' between paragraphs --------------------------------------
    const std::u32string& chars() const { return text_; }
    std::string text() const;
    // Replaces everything; the new text takes the format for new text.
    void setText(std::string_view utf8);
    std::string htmlText() const;
    void setHtmlText(std::string_view html);
    // Replaces [begin, end) by `with` in the format for new text (the text there when no new
    // format was set since).
    void replaceText(size_t begin, size_t end, std::u32string_view with);
    // What the field shows: its text, or a '*' for each character of a password.
    std::u32string shownChars() const;

    // --- Formats ------------------------------------------------------------------------------
    const std::vector<TextFormat>& formats() const { return formats_; }
    // What the characters of [begin, end) share; the character before `begin` for an empty
    // range, the format for new text in an empty field.
    TextFormat formatOf(size_t begin, size_t end) const;
    void setFormat(const TextFormat& format, size_t begin, size_t end);
    const TextFormat& newTextFormat() const { return newFormat_; }
    void setNewTextFormat(const TextFormat& format);

    // --- Settings and size ---------------------------------------------------------------------
    const FieldOptions& options() const { return options_; }
    void setOptions(const FieldOptions& options);
    // The box in the field's own space, pixels.
    double boxWidth() const { return (box_.xMax - box_.xMin) / 20.0; }
    double boxHeight() const { return (box_.yMax - box_.yMin) / 20.0; }
    void setBoxSize(double width, double height);
    Bounds localBounds() const override { return box_; }
    Bounds drawnBounds() const override { return box_; }

    // --- Layout and scrolling (lines count from 1, as scripts do) ------------------------------
    const FieldLayout& layout() const;
    int scroll() const { return scroll_; }
    int maxScroll() const;
    int bottomScroll() const;
    void setScroll(int line);
    double hscroll() const { return hscroll_; }
    double maxHScroll() const;
    void setHScroll(double pixels);
    // The embedded font a format draws with (when embedFonts is set and the movie has one by
    // that name), or null for a device font.
    const Font* embeddedFont(const TextFormat& format) const;

    // --- Caret and selection (character indices) -----------------------------------------------
    size_t caret() const { return caret_; }
    size_t selectionBegin() const { return std::min(anchor_, caret_); }
    size_t selectionEnd() const { return std::max(anchor_, caret_); }
    void setSelection(size_t begin, size_t end);
    std::u32string selectedChars() const;
    bool focused() const { return focused_; }
    void setFocused(bool focused);
    // The caret's blink: shown or not at this moment.
    bool caretShown() const { return focused_ && caretOn_ && options_.input; }
    void blink();

    // --- What a user does (true when the text or the selection changed) -------------------------
    // Types text at the caret over the selection, held to restrict and maxChars.
    bool type(std::u32string_view typed);
    bool edit(EditKey key, bool extendSelection);
    // The pointer pressed, moved with the button down, at a point of the field's own space
    // (twips): the caret goes there; dragging selects.
    void pointerPress(Point local, bool extendSelection);
    void pointerDrag(Point local);
    // The selection is removed and returned (cut); empty when nothing was selected or the field
    // is not editable.
    std::u32string cutSelection();

private:
    void changedText();  // layout again, size to fit, tell the script host
    void relayout() const;
    void fitSize();
    void keepCaretInView();
    size_t indexAtLocal(Point local) const;
    void moveCaret(size_t to, bool extend);

    FieldOptions options_;
    Bounds box_;
    std::u32string text_;
    std::vector<TextFormat> formats_;
    TextFormat newFormat_;
    int scroll_ = 1;
    double hscroll_ = 0;
    size_t caret_ = 0, anchor_ = 0;
    bool focused_ = false, caretOn_ = true;
    const EditTextDef* def_ = nullptr;
    mutable std::optional<FieldLayout> layout_;
    mutable int layoutGeneration_ = -1;
    mutable std::unordered_map<std::string, const Font*> fonts_;
};

}  // namespace swf
