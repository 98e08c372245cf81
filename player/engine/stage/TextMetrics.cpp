/*
 * Supplies character widths and line heights for text layout, from a replaceable device metrics
 * object or from an embedded font's own numbers. The installed object starts as plain proportions
 * and is never null.
 */
#include "stage/TextMetrics.h"

namespace swf {

namespace {
std::shared_ptr<const DeviceFontMetrics>& installed() {
    static std::shared_ptr<const DeviceFontMetrics> metrics = std::make_shared<DeviceFontMetrics>();
    return metrics;
}
int generation = 0;
}  // namespace

int deviceFontMetricsGeneration() {
    return generation;
}

double DeviceFontMetrics::advance(const FontFace& face, char32_t c) const {
    return c == '\r' || c == '\n' ? 0 : face.size * 0.5;
}
double DeviceFontMetrics::ascent(const FontFace& face) const {
    return face.size * 0.8;
}
double DeviceFontMetrics::descent(const FontFace& face) const {
    return face.size * 0.2;
}

const DeviceFontMetrics& deviceFontMetrics() {
    // The reference holds until the next install, which may release the object's last owner.
    return *installed();
}

void setDeviceFontMetrics(std::shared_ptr<const DeviceFontMetrics> metrics) {
    // Null brings the plain proportions back, which keeps the dereference in deviceFontMetrics
    // valid.
    installed() = metrics ? std::move(metrics) : std::make_shared<DeviceFontMetrics>();
    ++generation;
}

double glyphAdvance(const Font& font, double size, char32_t c) {
    // Scales from em units: 512 in an em of 1024 at size 12 gives 6 pixels. Without a glyph, a
    // space takes 3 and other characters nothing.
    if (auto g = font.glyphFor(c)) return font.advance(*g) * size / font.emSize;
    return c == ' ' ? size / 4 : 0;
}

// Fonts without layout data: the same proportions as device text.
double glyphAscent(const Font& font, double size) {
    const double a = font.ascent * size / font.emSize;
    return font.hasLayout && font.ascent + font.descent > 0 ? a : size * 0.8;
}
double glyphDescent(const Font& font, double size) {
    const double d = font.descent * size / font.emSize;
    return font.hasLayout && font.ascent + font.descent > 0 ? d : size * 0.2;
}

}  // namespace swf
