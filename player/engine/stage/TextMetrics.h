#pragma once
// How wide characters are and how tall lines are, for laying fields out. Embedded fonts answer
// from their own glyphs; device fonts from whatever the component installs (the system's fonts
// through its painting library), or from plain proportions of the size until it does.
#include <memory>
#include <string>
#include <vector>

#include "model/Text.h"

namespace swf {

struct FontFace {
    std::string family;  // as the format names it: "_sans", "_serif", "_typewriter" or a name
    bool bold = false, italic = false;
    double size = 12;  // pixels
};

class DeviceFontMetrics {
public:
    virtual ~DeviceFontMetrics() = default;
    // Pixels.
    virtual double advance(const FontFace& face, char32_t c) const;
    virtual double ascent(const FontFace& face) const;
    virtual double descent(const FontFace& face) const;
    // The families installed on the system; none known by default.
    virtual std::vector<std::string> families() const { return {}; }
};

// The metrics every field measures device text with; the default answers half the size for
// every character, 0.8 of it above the baseline and 0.2 below.
const DeviceFontMetrics& deviceFontMetrics();
void setDeviceFontMetrics(std::shared_ptr<const DeviceFontMetrics> metrics);
// Counts installs, so that layouts made with other metrics are made again.
int deviceFontMetricsGeneration();

// Metrics of an embedded font at a size.
double glyphAdvance(const Font& font, double size, char32_t c);
double glyphAscent(const Font& font, double size);
double glyphDescent(const Font& font, double size);

}  // namespace swf
