// Writes the movies the whole-process benchmarks play into one folder:
//   stopped.swf  a scene of shapes that stops on its first frame (idle cost with nothing to do)
//   anim.swf     the same scene turning at 30 frames per second (idle cost while playing)
//   big.swf      a 10 MiB movie, mostly bitmap data, for extraction and reading
//   big100.swf   the same at 100 MiB, for peak memory with a large movie
//   closures.swf a looping movie whose every frame makes and drops 2000 closures and as many
//                pairs of objects pointing at each other (memory must stay flat)
//
//   make_bench_movies OUTPUT_FOLDER
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "MovieBuilder.h"

namespace {

constexpr int kWidth = 540, kHeight = 390;
constexpr int kSceneShapes = 40;

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Gradient ellipses spread over the stage: enough drawing that a redraw is not free.
void addScene(builder::MovieBuilder& m) {
    m.setBackground({250, 250, 245});
    for (int i = 0; i < kSceneShapes; ++i) {
        builder::ShapeBuilder s(3);
        const int r = 300 + 20 * i;
        const std::vector<std::pair<uint8_t, builder::Rgba>> stops = {
            {0, {uint8_t(6 * i), 120, 220, 255}}, {255, {240, uint8_t(5 * i), 40, 200}}};
        s.ellipse(0, 0, r, r / 2, s.addFill(builder::FillSpec::radial(stops, -r, -r, r, r)));
        const uint16_t id = m.defineShape(s);
        const int x = (i * 1301) % (kWidth * 20), y = (i * 733) % (kHeight * 20);
        m.place(builder::Place::add(static_cast<uint16_t>(i + 1), id)
                    .withMatrix(builder::Matrix::rotate(i * 0.3, x, y)));
    }
}

std::vector<uint8_t> stoppedMovie() {
    builder::MovieBuilder m({.version = 6, .width = kWidth, .height = kHeight, .frameRate = 30});
    addScene(m);
    builder::addDoAction(m, builder::ActionAssembler().op(builder::op::Stop));
    m.showFrame();
    m.showFrame();
    return m.build(builder::Compression::Zlib);
}

std::vector<uint8_t> animatedMovie() {
    builder::MovieBuilder m({.version = 6, .width = kWidth, .height = kHeight, .frameRate = 30});
    addScene(m);
    m.showFrame();
    for (int frame = 1; frame < 60; ++frame) {
        for (int i = 0; i < kSceneShapes; ++i) {
            const int x = (i * 1301) % (kWidth * 20), y = (i * 733) % (kHeight * 20);
            m.place(builder::Place::change(static_cast<uint16_t>(i + 1))
                        .withMatrix(builder::Matrix::rotate(i * 0.3 + frame * 0.1, x, y)));
        }
        m.showFrame();
    }
    return m.build(builder::Compression::Zlib);
}

// Lossless bitmaps (DefineBitsLossless2) of noise, which no compression shrinks, up to `mib` MiB.
std::vector<uint8_t> bigMovie(size_t mib) {
    const size_t kTarget = mib << 20;
    constexpr int kSide = 256;
    builder::MovieBuilder m({.version = 8, .width = kWidth, .height = kHeight, .frameRate = 30});
    addScene(m);
    std::mt19937 random(1234);
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    size_t written = 0;
    while (written < kTarget) {
        for (auto& p : pixels) p = static_cast<uint8_t>(random());
        uLongf packedSize = compressBound(pixels.size());
        std::vector<uint8_t> packed(packedSize);
        compress2(packed.data(), &packedSize, pixels.data(), pixels.size(), 1);
        packed.resize(packedSize);
        const uint16_t id = m.nextCharacterId();
        std::vector<uint8_t> body = {uint8_t(id),        uint8_t(id >> 8),    5,
                                     uint8_t(kSide),     uint8_t(kSide >> 8), uint8_t(kSide),
                                     uint8_t(kSide >> 8)};
        body.insert(body.end(), packed.begin(), packed.end());
        m.rawTag(36, body, true);
        written += body.size() + 6;
    }
    m.showFrame();
    return m.build();
}

std::vector<uint8_t> closuresMovie() {
    using builder::ActionAssembler;
    namespace op = builder::op;
    builder::MovieBuilder m({.version = 6, .width = kWidth, .height = kHeight, .frameRate = 30});
    ActionAssembler counter, make, frame;
    // function make() { var n = 0; return function() { return ++n; }; }
    counter.push("n").push("n").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    counter.push("n").op(op::GetVariable).op(op::Return);
    make.push("n").push(0).op(op::DefineLocal).defineFunction("", {}, counter).op(op::Return);
    // for (i = 0; i < 2000; i++) { c = make(); c(); a = {}; b = {}; a.b = b; b.a = a; }
    frame.defineFunction("make", {}, make).push("i").push(0).op(op::SetVariable);
    frame.label("loop").push("c").push(0).push("make").op(op::CallFunction).op(op::SetVariable);
    frame.push(0).push("c").op(op::CallFunction).op(op::Pop);
    for (const char* name : {"a", "b"})
        frame.push(name).push(0).push("Object").op(op::NewObject).op(op::SetVariable);
    frame.push("a").op(op::GetVariable).push("b").push("b").op(op::GetVariable).op(op::SetMember);
    frame.push("b").op(op::GetVariable).push("a").push("a").op(op::GetVariable).op(op::SetMember);
    frame.push("i").push("i").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    frame.push("i").op(op::GetVariable).push(2000).op(op::Less2).branchIfTrue("loop");
    builder::addDoAction(m, frame);
    m.showFrame();
    m.showFrame();
    return m.build(builder::Compression::Zlib);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_bench_movies OUTPUT_FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = writeFile(folder + "/stopped.swf", stoppedMovie()) &&
                    writeFile(folder + "/anim.swf", animatedMovie()) &&
                    writeFile(folder + "/big.swf", bigMovie(10)) &&
                    writeFile(folder + "/big100.swf", bigMovie(100)) &&
                    writeFile(folder + "/closures.swf", closuresMovie());
    return ok ? 0 : 1;
}
