#pragma once
// Shared fixtures of the ABC tests: a smallest valid block to damage, and haxe-compiled movies.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AbcWriter.h"

namespace avm2test {

// A block with one script whose initializer returns at once. `change` runs after the script is
// written and before the bytes are taken, so it can add or break anything.
inline std::vector<uint8_t> smallestAbc(
    const std::function<void(builder::AbcWriter&)>& change = {}) {
    builder::AbcWriter abc;
    const uint32_t init = abc.method({});
    builder::AbcBody body{.method = init, .maxStack = 0, .localCount = 1};
    body.code.op(0x47);  // returnvoid
    abc.body(std::move(body));
    abc.script(init);
    if (change) change(abc);
    return abc.bytes();
}

// The folder of haxe test programs (tests/avm2).
inline std::filesystem::path haxeProgramsDir() {
    return SWFSHELL_AVM2_PROGRAMS_DIR;
}

// Compiles tests/avm2/<name>/Main.hx into a movie of file version 10; returns its bytes, or an
// empty vector when the compiler fails.
std::vector<uint8_t> compileHaxeProgram(const std::string& name);

}  // namespace avm2test
