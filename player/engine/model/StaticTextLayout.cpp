// Static text laid out with the fonts its ids name at the time it is drawn.
#include "model/Text.h"

namespace swf {
namespace {

// A text asking for more outline points than this stops adding glyphs.
constexpr size_t kMaxPointsPerText = 4'000'000;

}  // namespace

std::vector<TextRun> layoutStaticText(const StaticText& text, const FontLookup& fonts) {
    std::vector<TextRun> runs;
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
        if (!font || g.index >= font->glyphs.size() || points > kMaxPointsPerText) continue;
        const Path& outline = font->glyphs[g.index];
        if (outline.empty()) continue;
        if (runs.empty() || !(runs.back().color == g.color)) {
            runs.push_back({Path{}, g.color});
            runs.back().path.fillRule = FillRule::NonZero;
        }
        const double scale = g.height / font->emSize;
        appendPath(runs.back().path, outline,
                   Matrix::translation(g.x, g.y) * Matrix::scaling(scale, scale));
        points += outline.points().size();
    }
    return runs;
}

}  // namespace swf
