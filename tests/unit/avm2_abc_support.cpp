/*
 * Runs the haxe compiler on a test program and returns the movie it wrote as bytes, passing it
 * through a temporary file that is deleted once read.
 */
#include "avm2_abc_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace avm2test {

std::vector<uint8_t> compileHaxeProgram(const std::string& name) {
    const auto source = haxeProgramsDir() / name;
    // The process id keeps test processes that run at the same time from overwriting each other's
    // movie.
    const auto out = std::filesystem::temp_directory_path() /
                     ("avm2-test-" + std::to_string(getpid()) + "-" + name + ".swf");
    // dontWaitStage: the program's main runs from the document class's constructor.
    const std::string command = "cd '" + source.string() + "' && haxe -main Main -swf '" +
                                out.string() + "' -swf-version 10 -D dontWaitStage";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    return bytes;
}

}  // namespace avm2test
