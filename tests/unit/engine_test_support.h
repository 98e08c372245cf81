/*
 * Turns a built movie into lines of text that a test can compare. load serialises the builder's
 * movie and parses it again, so tests go through the real file format, and record draws the
 * current frame into a RecordingRenderer and hands back its calls in drawing order. Fills and
 * strokes are reported by their transformed bounds and final colour, not by their outline, so
 * tests on exact paths have to look at the shape itself.
 */
#pragma once
// Helpers for engine tests: a renderer that writes each call as a line of text, and loading a
// built movie straight into a Player.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MovieBuilder.h"
#include "render/DisplayListRenderer.h"
#include "render/Renderer.h"
#include "stage/Player.h"

namespace enginetest {

class RecordingRenderer : public swf::Renderer {
public:
    void clear(swf::Rgba c) override { line() << "clear " << rgba(c); }
    void fillPath(const swf::Path& path, const swf::Matrix& m, const swf::FillStyle& fill,
                  const swf::ColorTransform& cx) override {
        const auto b = m.apply(path.bounds());
        line() << "fill " << kindName(fill.kind) << ' ' << rgba(cx.apply(fill.color)) << " at "
               << b.xMin << ',' << b.yMin << ' ' << b.xMax << ',' << b.yMax;
    }
    void strokePath(const swf::Path& path, const swf::Matrix& m, const swf::Stroke& s,
                    const swf::ColorTransform& cx) override {
        // The bounds are those of the bare path, not widened by the stroke, and the width is
        // printed in local units without applying m.
        const auto b = m.apply(path.bounds());
        line() << "stroke " << rgba(cx.apply(s.color)) << " width " << s.width << " at " << b.xMin
               << ',' << b.yMin << ' ' << b.xMax << ',' << b.yMax;
    }
    void beginMask() override { line() << "beginMask"; }
    void endMask() override { line() << "endMask"; }
    void popMask() override { line() << "popMask"; }

    std::vector<std::string> calls;

private:
    // Gathers one call's text and adds it to the list when destroyed. The temporary from line()
    // lives to the end of the statement, so everything chained with << lands in one entry.
    struct Line {
        std::vector<std::string>& out;
        std::ostringstream s;
        ~Line() { out.push_back(s.str()); }
        template <class T>
        Line& operator<<(const T& v) {
            s << v;
            return *this;
        }
    };
    // A Line cannot be copied, as its stream cannot. It is built directly in the caller's
    // expression, so its destructor adds exactly one entry.
    Line line() { return Line{calls, {}}; }
    static std::string rgba(swf::Rgba c) {
        std::ostringstream s;
        // The casts make the channels print as numbers; a byte-sized one would come out as a
        // character.
        s << int(c.r) << '/' << int(c.g) << '/' << int(c.b) << '/' << int(c.a);
        return s.str();
    }
    static const char* kindName(swf::FillStyle::Kind k) {
        switch (k) {
            case swf::FillStyle::Kind::Solid:
                return "solid";
            case swf::FillStyle::Kind::Linear:
                return "linear";
            case swf::FillStyle::Kind::Radial:
                return "radial";
            case swf::FillStyle::Kind::Focal:
                return "focal";
            case swf::FillStyle::Kind::Bitmap:
                return "bitmap";
        }
        // Reached only by a value outside the cases above; without it the function could end with
        // no return value.
        return "?";
    }
};

inline std::unique_ptr<swf::Player> load(const builder::MovieBuilder& m) {
    const auto bytes = m.build();
    return swf::Player::load(bytes);
}

// Renders the player's current frame at one device pixel per twip and returns the calls.
inline std::vector<std::string> record(const swf::Player& p) {
    RecordingRenderer r;
    swf::renderFrame(p, r, swf::Matrix{});
    return r.calls;
}

}  // namespace enginetest
