// Writes the movie the shell carries out of the box.
#include <fstream>
#include <iostream>

#include "MovieBuilder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_demo OUTPUT.swf\n";
        return 2;
    }
    builder::MovieBuilder movie({.version = 6, .width = 540, .height = 390, .frameRate = 24});
    movie.setBackground({0x20, 0x3a, 0x5c});
    movie.showFrame();
    const auto bytes = movie.build(builder::Compression::Zlib);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
