// Writes the demo movie with one more, invisible clip whose last frame stops the scene's clips:
// a window playing it shows frame N (N - 1 ticks after the first) from then on, so end-to-end
// tests can hold it beside a frame rendered without a window.
//
//   make_frozen_demo N OUT.swf
#include <charconv>
#include <fstream>
#include <iostream>
#include <string>

#include "ActionAssembler.h"
#include "DemoMovie.h"

namespace {

// Above every layer of the demo.
constexpr uint16_t kFreezerDepth = 100;

void placeFreezer(builder::MovieBuilder& movie, int frame) {
    builder::SpriteBuilder freezer;
    for (int f = 1; f < frame; ++f) freezer.showFrame();
    builder::ActionAssembler stopAll;
    for (const char* clip : {"/orbit", "/spinner"}) stopAll.setTarget(clip).op(builder::op::Stop);
    stopAll.setTarget("").op(builder::op::Stop);
    freezer.doAction(stopAll.build());
    freezer.showFrame();
    movie.place(builder::Place::add(kFreezerDepth, movie.defineSprite(freezer)));
}

}  // namespace

int main(int argc, char** argv) {
    int frame = 0;
    const std::string n = argc == 3 ? argv[1] : "";
    const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), frame);
    if (argc != 3 || n.empty() || error != std::errc() || end != n.data() + n.size() || frame < 2) {
        std::cerr << "usage: make_frozen_demo N OUT.swf   (N from 2 on)\n";
        return 2;
    }
    const auto bytes = demo::makeDemoMovie([&](builder::MovieBuilder& movie) {
                           placeFreezer(movie, frame);
                       }).build(builder::Compression::Zlib);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
