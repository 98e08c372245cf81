// Writes the small movies the end-to-end tests stamp into copies of the shell: each sends one
// command to the shell, from its first frame or from a button covering the stage, or stops on its
// first frame.
//
//   make_command_movie quit OUT.swf
//   make_command_movie fullscreen OUT.swf     (on a click anywhere on the stage)
//   make_command_movie exec OUT.swf "COMMAND LINE"
//   make_command_movie stopfirst OUT.swf      (green frame 1 with stop(), then a black frame)
#include <fstream>
#include <iostream>
#include <string>

#include "ActionAssembler.h"
#include "ButtonBuilder.h"
#include "MovieBuilder.h"

namespace {

constexpr int kWidth = 300, kHeight = 200;

void sendFromFirstFrame(builder::MovieBuilder& movie, const std::string& command,
                        const std::string& args) {
    builder::ActionAssembler a;
    a.getUrl("FSCommand:" + command, args).op(builder::op::Stop);
    builder::addDoAction(movie, a);
}

void sendFromButton(builder::MovieBuilder& movie, const std::string& command,
                    const std::string& args) {
    builder::ShapeBuilder face;
    face.rectangle(0, 0, kWidth * 20, kHeight * 20,
                   face.addFill(builder::FillSpec::solid({0xe0, 0x80, 0x20})));
    const uint16_t shape = movie.defineShape(face);
    builder::ActionAssembler a;
    a.getUrl("FSCommand:" + command, args);
    builder::ButtonBuilder button;
    button.record(builder::ButtonBuilder::kAllStates, shape, 1)
        .on(builder::button_cond::Release, a);
    movie.place(builder::Place::add(1, builder::defineButton(movie, button)));
    builder::addDoAction(movie, builder::ActionAssembler().op(builder::op::Stop));
}

// Frame 1 covers the stage in green and stops; frame 2 is black and stops too, so a player that
// runs on past the first stop stays on black instead of coming round to frame 1 again.
void stopOnFirstFrame(builder::MovieBuilder& movie) {
    auto cover = [&](builder::Rgba colour) {
        builder::ShapeBuilder s;
        s.rectangle(0, 0, kWidth * 20, kHeight * 20, s.addFill(builder::FillSpec::solid(colour)));
        return movie.defineShape(s);
    };
    movie.place(builder::Place::add(1, cover({0x20, 0xc0, 0x40})));
    builder::addDoAction(movie, builder::ActionAssembler().op(builder::op::Stop));
    movie.showFrame();
    movie.place(builder::Place::replace(1, cover({0, 0, 0})));
    builder::addDoAction(movie, builder::ActionAssembler().op(builder::op::Stop));
    movie.showFrame();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc >= 3 ? argv[1] : "";
    builder::MovieBuilder movie({.version = 6, .width = kWidth, .height = kHeight});
    movie.setBackground({0x20, 0x3a, 0x5c});
    if (kind == "quit" && argc == 3) {
        sendFromFirstFrame(movie, "quit", "");
    } else if (kind == "fullscreen" && argc == 3) {
        sendFromButton(movie, "fullscreen", "true");
    } else if (kind == "exec" && argc == 4) {
        sendFromFirstFrame(movie, "exec", argv[3]);
    } else if (kind == "stopfirst" && argc == 3) {
        stopOnFirstFrame(movie);
    } else {
        std::cerr << "usage: make_command_movie quit|fullscreen|stopfirst OUT.swf\n"
                     "       make_command_movie exec OUT.swf COMMAND-LINE\n";
        return 2;
    }
    if (kind != "stopfirst") movie.showFrame();
    const auto bytes = movie.build(builder::Compression::Zlib);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
