// Writes the movie the end-to-end ABC test stamps: a compiled program's ABC blocks in a movie of
// FRAMES frames whose root is the program's CLASS, as an authored movie binds its document class.
//
//   make_abc_movie COMPILED.swf OUT.swf CLASS FRAMES
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "abc_movie.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: make_abc_movie COMPILED.swf OUT.swf CLASS FRAMES\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> compiled{std::istreambuf_iterator<char>(in), {}};
    if (!in && !in.eof()) {
        std::cerr << "make_abc_movie: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = abcmovie::wrap(std::move(compiled),
                               {.frames = std::stoi(argv[4]), .documentClass = argv[3]});
    } catch (const std::exception& e) {
        std::cerr << "make_abc_movie: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "make_abc_movie: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
