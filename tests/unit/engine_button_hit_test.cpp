// Hit testing: only the hit state's fills count, under the whole chain of matrices, curves
// included; the topmost of overlapping buttons takes the pointer, and masks hide from it what
// they hide from view.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine_button_support.h"

namespace {

using builder::ButtonBuilder;
namespace bc = builder::button_cond;
using buttontest::traceOf;

struct Probe {
    double x, y;  // stage pixels
    bool hit;
};

// A button whose visible square (0..100 px) differs from its hit square (50..100 px, both axes),
// inside a sprite rotated by 90 degrees, scaled by 2 and moved to (300, 100).
builder::MovieBuilder rotatedMovie() {
    builder::MovieBuilder m({.version = 6});
    const uint16_t shown = buttontest::square(m, 100, {255, 0, 0});
    const uint16_t hit = buttontest::square(m, 50, {0, 0, 0});
    ButtonBuilder b;
    b.record(ButtonBuilder::Up | ButtonBuilder::Over | ButtonBuilder::Down, shown, 1)
        .record(ButtonBuilder::Hit, hit, 2, builder::Matrix::translate(1000, 1000))
        .on(bc::RollOver, traceOf("over"));
    const uint16_t button = builder::defineButton(m, b);
    builder::SpriteBuilder holder;
    holder.place(builder::Place::add(1, button));
    holder.showFrame();
    const uint16_t sprite = m.defineSprite(holder);
    builder::Matrix rotate = builder::Matrix::rotate(std::numbers::pi / 2, 6000, 2000);
    rotate.a *= 2, rotate.b *= 2, rotate.c *= 2, rotate.d *= 2;
    m.place(builder::Place::add(1, sprite).withMatrix(rotate));
    m.showFrame();
    return m;
}

class RotatedButtonHit : public testing::TestWithParam<Probe> {};

TEST_P(RotatedButtonHit, FollowsTheMatrixChain) {
    // Button point (u, v) lands on the stage at (300 - 2v, 100 + 2u): the hit square covers
    // x 100..200 and y 200..300 on the stage.
    const Probe p = GetParam();
    buttontest::Running run(rotatedMovie());
    run.player->pointerMove(p.x * 20, p.y * 20);
    EXPECT_EQ(run.player->pointerOverButton(), p.hit);
    EXPECT_EQ(run.take(), p.hit ? std::vector<std::string>{"over"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Engine, RotatedButtonHit,
                         testing::Values(Probe{150, 250, true}, Probe{101, 201, true},
                                         Probe{199, 299, true},
                                         Probe{250, 150, false},  // shown, not in the hit area
                                         Probe{150, 150, false},  // shown, not in the hit area
                                         Probe{50, 250, false}, Probe{150, 350, false}));

TEST(ButtonHit, CurvedHitAreasLeaveTheirCornersOut) {
    builder::MovieBuilder m({.version = 6});
    builder::ShapeBuilder circle;
    circle.ellipse(2000, 2000, 2000, 2000, circle.addFill(builder::FillSpec::solid({0, 0, 0})));
    const uint16_t disc = m.defineShape(circle);
    ButtonBuilder b;
    b.record(ButtonBuilder::kAllStates, disc, 1).on(bc::RollOver, traceOf("over"));
    m.place(builder::Place::add(1, builder::defineButton(m, b)));
    m.showFrame();
    buttontest::Running run(m);
    run.step("move 10 10");  // inside the bounds, outside the disc
    EXPECT_FALSE(run.player->pointerOverButton());
    run.step("move 100 10");
    EXPECT_TRUE(run.player->pointerOverButton());
    EXPECT_EQ(run.take(), std::vector<std::string>{"over"});
}

TEST(ButtonHit, TheTopmostOfOverlappingButtonsTakesThePointer) {
    builder::MovieBuilder m({.version = 6});
    const uint16_t sq = buttontest::square(m, 100, {0, 0, 0});
    for (const char* name : {"low", "high"}) {
        ButtonBuilder b;
        b.record(ButtonBuilder::kAllStates, sq, 1).on(bc::Press, traceOf(name));
        const uint16_t id = builder::defineButton(m, b);
        const int depth = std::string(name) == "low" ? 1 : 2;
        m.place(builder::Place::add(depth, id).withMatrix(
            builder::Matrix::translate(depth == 1 ? 0 : 1000, 0)));
    }
    m.showFrame();
    buttontest::Running run(m);
    for (const char* s : {"move 20 20", "down", "up", "move 70 20", "down", "up"}) run.step(s);
    EXPECT_EQ(run.take(), (std::vector<std::string>{"low", "high"}));
}

// A 100-pixel button shown only through a 50-pixel mask at the stage's corner: by a mask layer
// of the main timeline, or (version 6) by a clip the first frame's script makes its mask.
builder::MovieBuilder maskedButtonMovie(bool byScript) {
    builder::MovieBuilder m({.version = 6});
    ButtonBuilder b;
    b.record(ButtonBuilder::kAllStates, buttontest::square(m, 100, {255, 0, 0}), 1)
        .on(bc::RollOver, traceOf("over"));
    const uint16_t button = builder::defineButton(m, b);
    const uint16_t maskShape = buttontest::square(m, 50, {0, 0, 0});
    if (byScript) {
        builder::SpriteBuilder holder;
        holder.place(builder::Place::add(1, button));
        holder.showFrame();
        builder::SpriteBuilder mask;
        mask.place(builder::Place::add(1, maskShape));
        mask.showFrame();
        m.place(builder::Place::add(1, m.defineSprite(holder)).named("holder"));
        m.place(builder::Place::add(2, m.defineSprite(mask)).named("mask"));
        builder::ActionAssembler a;  // holder.setMask(mask)
        a.push("mask").op(builder::op::GetVariable).push(1);
        a.push("holder").op(builder::op::GetVariable).push("setMask");
        a.op(builder::op::CallMethod).op(builder::op::Pop);
        builder::addDoAction(m, a);
    } else {
        m.place(builder::Place::add(1, maskShape).maskingUpTo(2));
        m.place(builder::Place::add(2, button));
    }
    m.showFrame();
    return m;
}

TEST(ButtonHit, WhatAMaskHidesTakesNoPointer) {
    for (const bool byScript : {false, true}) {
        SCOPED_TRACE(byScript ? "script mask" : "mask layer");
        buttontest::Running run(maskedButtonMovie(byScript));
        run.step("move 75 75");  // on the button, outside the mask
        EXPECT_FALSE(run.player->pointerOverButton());
        run.step("move 25 25");
        EXPECT_TRUE(run.player->pointerOverButton());
        EXPECT_EQ(run.take(), std::vector<std::string>{"over"});
    }
}

}  // namespace
