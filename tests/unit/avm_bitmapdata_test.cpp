// flash.display.BitmapData, one table: a short script in a real player and what it traces.
// Colours are traced as hex through hex(), which reads the signed numbers getPixel32 gives.
#include <gtest/gtest.h>

#include "BitmapBuilder.h"
#include "ScriptCompiler.h"
#include "avm_clip_support.h"

namespace {

using Traces = std::vector<std::string>;

// A movie exporting a 3 x 2 bitmap as "Pic" (red, then half-transparent green, then blue on
// the top row; black below) runs `script` on its first frame.
Traces run(const std::string& script) {
    builder::MovieBuilder m({.version = 8});
    builder::Image pic(3, 2, 0xFF000000);
    pic.at(0, 0) = 0xFFFF0000;
    pic.at(1, 0) = 0x8000FF00;
    pic.at(2, 0) = 0xFF0000FF;
    const uint16_t id = builder::defineLossless(m, pic, builder::LosslessFormat::Rgb32, true);
    m.exportAsset(id, "Pic");
    builder::addDoAction(
        m, builder::compileScript(
               "B = flash.display.BitmapData; R = flash.geom.Rectangle; P = flash.geom.Point;"
               "function hex(n) { return ((n + 4294967296) % 4294967296).toString(16); }" +
               script)
               .op(builder::op::Stop));
    m.showFrame();
    buttontest::Running running(m);
    return running.take();
}

TEST(AvmBitmapData, ReadsAndChangesPixels) {
    struct Case {
        std::string script;
        Traces expected;
    };
    const Case cases[] = {
        {"b = new B(4, 3); trace(b.width + ' ' + b.height + ' ' + b.transparent + ' ' +"
         "b.rectangle); trace(hex(b.getPixel32(0, 0)) + ' ' + hex(b.getPixel(3, 2)));",
         {"4 3 true (x=0, y=0, w=4, h=3)", "ffffffff ffffff"}},
        {"b = new B(2, 2, false, 0x80112233); trace(b.transparent + ' ' +"
         "hex(b.getPixel32(1, 1)));",
         {"false ff112233"}},
        // Bad sizes make an invalid bitmap; so does dispose.
        {"trace(new B(0, 5).width + ' ' + new B(2881, 1).height + ' ' + new B(2880, 1).width);"
         "b = new B(2, 2); b.dispose(); trace(b.width + ' ' + b.getPixel(0, 0));",
         {"-1 -1 2880", "-1 undefined"}},
        // Alpha survives premultiplied storage; setPixel keeps it; an opaque bitmap ignores it.
        {"b = new B(2, 2, true, 0); b.setPixel32(0, 0, 0x80ff0000); trace(hex(b.getPixel32(0, 0)));"
         "b.setPixel(0, 0, 0x00ff00); trace(hex(b.getPixel32(0, 0)));"
         "c = new B(1, 1, false); c.setPixel32(0, 0, 0x00123456); trace(hex(c.getPixel32(0, 0)));"
         "trace(b.getPixel32(5, 0) + ' ' + b.getPixel(-1, 0));",
         {"80ff0000", "8000ff00", "ff123456", "0 0"}},
        {"b = new B(4, 4, true, 0); b.fillRect(new R(2, 2, 10, 10), 0xff0000ff);"
         "trace(b.getColorBoundsRect(0xffffffff, 0xff0000ff));"
         "trace(b.getColorBoundsRect(0xff000000, 0, false));"
         "trace(b.getColorBoundsRect(0xffffffff, 0x12345678));",
         {"(x=2, y=2, w=2, h=2)", "(x=2, y=2, w=2, h=2)", "(x=0, y=0, w=0, h=0)"}},
        // A wall at x = 2 stops the flood.
        {"b = new B(5, 5); b.fillRect(new R(2, 0, 1, 5), 0xff000000); b.floodFill(0, 0, "
         "0xffff0000);"
         "trace(hex(b.getPixel(1, 4)) + ' ' + hex(b.getPixel(2, 2)) + ' ' + hex(b.getPixel(3, "
         "0)));",
         {"ff0000 0 ffffff"}},
        {"b = new B(3, 1); b.setPixel(0, 0, 1); b.setPixel(1, 0, 2); b.setPixel(2, 0, 3);"
         "b.scroll(1, 0); trace(b.getPixel(0, 0) + ' ' + b.getPixel(1, 0) + ' ' + b.getPixel(2, "
         "0));"
         "b.copyPixels(b, new R(1, 0, 2, 1), new P(0, 0));"
         "trace(b.getPixel(0, 0) + ' ' + b.getPixel(1, 0) + ' ' + b.getPixel(2, 0));",
         {"1 1 2", "1 2 2"}},
        {"b = new B(2, 2, false, 0xff808080);"
         "b.colorTransform(new R(0, 0, 1, 1), new flash.geom.ColorTransform(0.5, 1, 1, 1, 0, 0, "
         "10));"
         "trace(hex(b.getPixel(0, 0)) + ' ' + hex(b.getPixel(1, 1)));",
         {"40808a 808080"}},
        // Copies: clipped at the target's edge, laid over with mergeAlpha, through an alpha bitmap.
        {"s = new B(2, 2, true, 0x80ff0000); d = new B(3, 3, false, 0xff0000ff);"
         "d.copyPixels(s, s.rectangle, new P(2, 2)); trace(hex(d.getPixel(2, 2)) + ' ' +"
         "hex(d.getPixel(1, 1)));"
         "d.copyPixels(s, s.rectangle, new P(0, 0), null, null, true); trace(hex(d.getPixel(0, "
         "0)));"
         "a = new B(2, 2, true, 0); a.setPixel32(1, 1, 0xff000000); t = new B(2, 2, true, 0);"
         "t.copyPixels(s, s.rectangle, new P(0, 0), a, new P(0, 0)); trace(hex(t.getPixel32(0, 0)) "
         "+"
         "' ' + hex(t.getPixel32(1, 1)));",
         {"ff0000 ff", "80007f", "0 80ff0000"}},
        {"s = new B(1, 1, false, 0xffff0000); d = new B(1, 1, false, 0xff000000);"
         "d.copyChannel(s, s.rectangle, new P(0, 0), 1, 4); trace(hex(d.getPixel32(0, 0)));"
         "w = new B(1, 1, false, 0xffffffff); d.merge(w, w.rectangle, new P(0, 0), 128, 128, 0, "
         "256);"
         "trace(hex(d.getPixel32(0, 0)));"
         "m = []; m[255] = 0x0000ff00; d.paletteMap(s, s.rectangle, new P(0, 0), m);"
         "trace(hex(d.getPixel32(0, 0)));",
         {"ff0000ff", "ff7f7fff", "ff00ff00"}},
        {"b = new B(2, 1, false); b.setPixel(0, 0, 0x10); b.setPixel(1, 0, 0xf0);"
         "trace(b.threshold(b, b.rectangle, new P(0, 0), '>', 0x80, 0xffff0000, 0xff));"
         "trace(hex(b.getPixel(0, 0)) + ' ' + hex(b.getPixel(1, 0)));"
         "trace(b.threshold(b, b.rectangle, new P(0, 0), '~', 0, 0));",
         {"1", "10 ff0000", "0"}},
        // hitTest places the bitmap at its first point: against a point, a rectangle, a bitmap.
        {"b = new B(4, 4, true, 0); b.setPixel32(2, 2, 0xff000000); o = new P(10, 10);"
         "trace(b.hitTest(o, 255, new P(12, 12)) + ' ' + b.hitTest(o, 255, new P(11, 11)));"
         "trace(b.hitTest(o, 255, new R(11, 11, 2, 2)) + ' ' + b.hitTest(o, 255, new R(8, 8, 2, "
         "2)));"
         "c = new B(2, 2, false); trace(b.hitTest(o, 1, c, new P(11, 11)) + ' ' +"
         "b.hitTest(o, 1, c, new P(13, 13)));",
         {"true false", "true false", "true false"}},
        {"b = new B(2, 2, true, 0xff00ff00); c = b.clone(); c.setPixel(0, 0, 0xff);"
         "trace(hex(b.getPixel(0, 0)) + ' ' + hex(c.getPixel(0, 0)) + ' ' + c.width);",
         {"ff00 ff 2"}},
        {"p = B.loadBitmap('Pic'); trace(p.width + ' ' + p.height + ' ' + hex(p.getPixel32(0, 0)) +"
         "' ' + hex(p.getPixel32(1, 0)) + ' ' + hex(p.getPixel(2, 0)));"
         "trace(B.loadBitmap('Nothing'));",
         {"3 2 ffff0000 8000ff00 ff", "undefined"}},
        // The same seed gives the same noise, within the range asked for.
        {"a = new B(3, 3); a.noise(7, 10, 20, 7, true); b = new B(3, 3); b.noise(7, 10, 20, 7, "
         "true);"
         "v = a.getPixel(2, 1) % 256; trace(hex(a.getPixel(2, 1)) == hex(b.getPixel(2, 1)));"
         "trace((v > 9) + ' ' + (v < 21) + ' ' + (a.getPixel(2, 1) == v * 65793));",
         {"true", "true true true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), c.expected);
    }
}

// Bitmaps count in the movie's bitmap memory: past it a new one is invalid, and a disposed one
// gives its share back.
TEST(AvmBitmapData, CountsInTheMovieBitmapMemory) {
    const std::string make = "new B(2880, 2880)";
    std::string script = "k = [];";
    // Eight fit in 256 MiB, a ninth does not.
    for (int i = 0; i < 8; ++i) script += "k.push(" + make + ");";
    script += "over = " + make + "; trace(k[7].width + ' ' + over.width);";
    script += "k[0].dispose(); again = " + make + "; trace(again.width);";
    EXPECT_EQ(run(script), (Traces{"2880 -1", "2880"}));
}

}  // namespace
