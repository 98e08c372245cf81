// Static text laid out with the fonts its ids name at the time it is drawn.
#include <string>

#include "model/Limits.h"
#include "model/Text.h"

namespace swf {

StaticTextLayout layoutStaticText(const StaticText& text, const FontLookup& fonts) {
    StaticTextLayout out;
    auto& runs = out.runs;
    size_t points = 0;
    uint16_t lastId = 0;
    const Font* font = nullptr;
    bool looked = false;
    for (const TextGlyph& g : text.glyphs) {
        if (!looked || g.fontId != lastId) {
            font = fonts(g.fontId);
            lastId = g.fontId;
            looked = true;
        }
        if (!font || g.index >= font->glyphs.size()) continue;
        const Path& outline = font->glyphs[g.index];
        if (outline.empty()) continue;
        // Past the limit the text stops: later glyphs that would still fit are left out too,
        // so what shows is the text's beginning.
        if (out.glyphsOverLimit > 0 ||
            points + outline.points().size() > limits::kTextOutlinePoints) {
            ++out.glyphsOverLimit;
            continue;
        }
        if (runs.empty() || !(runs.back().color == g.color)) {
            runs.push_back({Path{}, g.color});
            runs.back().path.fillRule = FillRule::NonZero;
        }
        const double scale = g.height / font->emSize;
        appendPath(runs.back().path, outline,
                   Matrix::translation(g.x, g.y) * Matrix::scaling(scale, scale));
        points += outline.points().size();
    }
    if (out.glyphsOverLimit > 0)
        out.limitMessage = "text " + std::to_string(text.id) + " is drawn up to the limit of " +
                           std::to_string(limits::kTextOutlinePoints) + " outline points";
    return out;
}

}  // namespace swf
