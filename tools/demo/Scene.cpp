#include "Scene.h"

#include <cmath>
#include <numbers>

#include "DemoLayout.h"
#include "Labels.h"

namespace demo {
namespace {

using builder::FillSpec;
using builder::Matrix;
using builder::Place;
using builder::Rgba;
using builder::ShapeBuilder;
using builder::SpriteBuilder;

// A linear gradient running from the top of the box to its bottom (the builder's runs left to
// right; a quarter turn of its matrix makes it vertical).
FillSpec verticalGradient(std::vector<std::pair<uint8_t, Rgba>> stops, int x0, int y0, int x1,
                          int y1) {
    FillSpec f = FillSpec::linear(std::move(stops), x0, y0, x1, y1);
    f.matrix = {0, (y1 - y0) / 32768.0, -(x1 - x0) / 32768.0, 0, (x0 + x1) / 2, (y0 + y1) / 2};
    return f;
}

uint16_t defineSky(builder::MovieBuilder& movie) {
    const int w = twips(kStageWidth), h = twips(kSceneHeight);
    ShapeBuilder s;
    s.rectangle(0, 0, w, h,
                s.addFill(verticalGradient(
                    {{0, {0x10, 0x1c, 0x3c}}, {150, {0x5a, 0x3c, 0x6e}}, {255, {0xf0, 0x8a, 0x4b}}},
                    0, 0, w, h)));
    return movie.defineShape(s);
}

// Rolling hills along the bottom of the scene: one closed path of quadratic curves.
uint16_t defineHills(builder::MovieBuilder& movie) {
    const int w = twips(kStageWidth), bottom = twips(kSceneHeight);
    ShapeBuilder s;
    s.setStyles(0, s.addFill(FillSpec::solid({0x1c, 0x33, 0x2e})), 0);
    s.moveTo(0, twips(250));
    s.curveTo(twips(90), twips(205), twips(180), twips(245));
    s.curveTo(twips(270), twips(280), twips(360), twips(235));
    s.curveTo(twips(450), twips(195), w, twips(240));
    s.lineTo(w, bottom);
    s.lineTo(0, bottom);
    s.lineTo(0, twips(250));
    return movie.defineShape(s);
}

uint16_t defineBall(builder::MovieBuilder& movie, int radius, Rgba light, Rgba dark) {
    const int r = twips(radius);
    ShapeBuilder s;
    // The light comes from the upper left: the gradient's centre sits there and reaches past
    // the far edge.
    const int c = -r / 3, reach = r * 4 / 3;
    s.ellipse(0, 0, r, r,
              s.addFill(FillSpec::radial({{0, light}, {255, dark}}, c - reach, c - reach, c + reach,
                                         c + reach)));
    return movie.defineShape(s);
}

// A moon circling a planet on a tilted ellipse, passing behind it on the far half of its way.
uint16_t defineOrbit(builder::MovieBuilder& movie) {
    const uint16_t planet = defineBall(movie, 34, {0x9f, 0xd8, 0xff}, {0x1d, 0x4f, 0x8f});
    const uint16_t moon = defineBall(movie, 9, {0xff, 0xf6, 0xd8}, {0xa8, 0x8f, 0x6a});
    constexpr int kFrames = 72;
    constexpr uint16_t kBehind = 1, kPlanet = 2, kInFront = 3;
    SpriteBuilder orbit;
    orbit.place(Place::add(kPlanet, planet));
    bool wasInFront = false;
    for (int f = 0; f < kFrames; ++f) {
        const double angle = 2 * std::numbers::pi * f / kFrames;
        const bool inFront = std::sin(angle) > 0;
        const Matrix at = Matrix::translate(static_cast<int32_t>(twips(80) * std::cos(angle)),
                                            static_cast<int32_t>(twips(22) * std::sin(angle)));
        if (f == 0 || inFront != wasInFront) {
            if (f > 0) orbit.remove(wasInFront ? kInFront : kBehind);
            orbit.place(Place::add(inFront ? kInFront : kBehind, moon).withMatrix(at));
        } else {
            orbit.place(Place::change(inFront ? kInFront : kBehind).withMatrix(at));
        }
        wasInFront = inFront;
        orbit.showFrame();
    }
    return movie.defineSprite(orbit);
}

// A rounded tile that turns once and runs through warm and cool tints as it goes.
uint16_t defineSpinner(builder::MovieBuilder& movie) {
    ShapeBuilder s;
    const int half = twips(26);
    s.roundedRectangle(
        -half, -half, 2 * half, 2 * half, twips(10),
        s.addFill(FillSpec::linear({{0, {0xff, 0xd8, 0x6b}}, {255, {0xe0, 0x4f, 0x6b}}}, -half,
                                   -half, half, half)),
        s.addLine(builder::LineSpec::solid(40, {0xff, 0xff, 0xff, 0xc0})));
    const uint16_t tile = movie.defineShape(s);
    constexpr int kFrames = 96;
    SpriteBuilder spin;
    for (int f = 0; f < kFrames; ++f) {
        const double turn = 2 * std::numbers::pi * f / kFrames;
        builder::ColorTransform tint;
        tint.rMul = static_cast<int16_t>(176 + 80 * std::cos(turn));
        tint.bAdd = static_cast<int16_t>(60 + 60 * std::sin(turn));
        const Place p = f == 0 ? Place::add(1, tile) : Place::change(1);
        spin.place(Place(p).withMatrix(Matrix::rotate(turn)).withColor(tint));
        spin.showFrame();
    }
    return movie.defineSprite(spin);
}

}  // namespace

void addScene(builder::MovieBuilder& movie) {
    uint16_t d = depth::kScene;
    movie.place(Place::add(d++, defineSky(movie)));
    movie.place(Place::add(d++, defineHills(movie)));
    movie.place(Place::add(d++, defineOrbit(movie))
                    .withMatrix(Matrix::translate(twips(390), twips(130)))
                    .named("orbit"));
    movie.place(Place::add(d++, defineSpinner(movie))
                    .withMatrix(Matrix::translate(twips(120), twips(150)))
                    .named("spinner"));
    addTitle(movie, d);
}

}  // namespace demo
