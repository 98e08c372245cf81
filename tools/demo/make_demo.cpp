// Writes the demo movie, compressed, to the file named on the command line.
#include <fstream>
#include <iostream>

#include "DemoMovie.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_demo OUTPUT.swf\n";
        return 2;
    }
    const auto bytes = demo::makeDemoMovie().build(builder::Compression::Zlib);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
