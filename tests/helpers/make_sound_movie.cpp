// Writes the movie the end-to-end sound test stamps: a 440 Hz tone started in the first frame
// and looped, and at frame 60 (five seconds at 12 frames a second) the stopAllSounds action.
//
//   make_sound_movie OUT.swf
#include <fstream>
#include <iostream>

#include "ActionAssembler.h"
#include "MovieBuilder.h"
#include "SoundBuilder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sound_movie OUT.swf\n";
        return 2;
    }
    builder::MovieBuilder movie({.version = 6, .width = 200, .height = 100, .frameRate = 12});
    // One second of tone, a whole number of periods so the loop joins without a step.
    const auto samples = builder::tone(440, 44100, 44100, 0.5);
    const uint16_t tone = builder::defineSound(
        movie, {3, 3, true, false}, static_cast<uint32_t>(samples.size()), builder::pcm16(samples));
    builder::startSound(movie, tone, {.loops = 100});
    for (int frame = 1; frame < 60; ++frame) movie.showFrame();
    builder::addDoAction(
        movie, builder::ActionAssembler().op(builder::op::StopSounds).op(builder::op::Stop));
    movie.showFrame();
    const auto bytes = movie.build();
    std::ofstream(argv[1], std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return 0;
}
