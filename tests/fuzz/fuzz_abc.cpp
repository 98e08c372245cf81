// The second script machine: the input is the body of an ABC file, carried as a movie carries it
// (a DoABC tag run at load, a SymbolClass binding the main timeline to the first class the last
// script defines), then run as a movie runs it: the block's last script, the document class's
// constructor, the frame scripts of two frames, the collector between them. The other scripts are
// initialised too, as a later reference to one of their definitions would.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "avm2/AbcParser.h"
#include "avm2/MovieScripts.h"
#include "avm2/VerifyError.h"
#include "model/Movie.h"
#include "model/MovieError.h"
#include "model/MovieFile.h"

namespace {

// Each input is held to 10 seconds under the sanitizers; a script running to the machine's own
// time-out of 15 seconds would pass that, and the endless loop itself is no new finding.
constexpr double kScriptSeconds = 1;
constexpr int kFrames = 2;

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A long-form tag header, whatever the body's length.
void tag(std::vector<uint8_t>& out, uint16_t code, std::span<const uint8_t> body) {
    put16(out, static_cast<uint32_t>(code << 6) | 0x3F);
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// The names "pkg.Name" the block's scripts define, the document class first: the first class of the
// last script, as a compiler names it. Empty when the block does not read.
struct Definitions {
    std::string documentClass;
    std::vector<std::string> all;
};

Definitions definitionsOf(std::span<const uint8_t> abcBytes) {
    Definitions out;
    try {
        const auto abc = swf::avm2::parseAbc(abcBytes);
        for (const auto& script : abc.scripts) {
            for (const auto& trait : script.traits) {
                const auto& name = abc.pool.multinames[trait.name];
                const std::string& package = abc.pool.strings[abc.pool.namespaces[name.ns].name];
                const std::string& local = abc.pool.strings[name.name];
                out.all.push_back(package.empty() ? local : package + "." + local);
                if (&script == &abc.scripts.back() && out.documentClass.empty() &&
                    trait.kind == swf::avm2::TraitKind::Class)
                    out.documentClass = out.all.back();
            }
        }
    } catch (const swf::avm2::VerifyError&) {
    }
    return out;
}

std::vector<uint8_t> movieWithAbc(std::span<const uint8_t> abcBytes, const std::string& className) {
    constexpr uint16_t kEnd = 0, kShowFrame = 1, kFileAttributes = 69, kSymbolClass = 76,
                       kDoAbc = 82;
    // Version 10, 550 x 400 pixels: RECT with 15-bit fields 0, 11000, 0, 8000.
    std::vector<uint8_t> out = {'F',  'W',  'S',  10,   0,    0,    0,    0,   0x78,
                                0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00};
    put16(out, 24 << 8);  // frame rate
    put16(out, kFrames);
    const uint8_t scriptsOfTheSecondMachine[] = {0x08, 0, 0, 0};
    tag(out, kFileAttributes, scriptsOfTheSecondMachine);
    std::vector<uint8_t> doAbc = {0, 0, 0, 0, 'f', 'u', 'z', 'z', 0};  // flags 0: run at load
    doAbc.insert(doAbc.end(), abcBytes.begin(), abcBytes.end());
    tag(out, kDoAbc, doAbc);
    if (!className.empty()) {
        std::vector<uint8_t> symbols;
        put16(symbols, 1);
        put16(symbols, 0);  // the main timeline
        symbols.insert(symbols.end(), className.begin(), className.end());
        symbols.push_back(0);
        tag(out, kSymbolClass, symbols);
    }
    for (int frame = 0; frame < kFrames; ++frame) tag(out, kShowFrame, {});
    tag(out, kEnd, {});
    const auto length = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> abcBytes(data, size);
    const Definitions definitions = definitionsOf(abcBytes);
    std::shared_ptr<const swf::Movie> movie;
    try {
        movie = swf::Movie::read(
            swf::MovieFile::parse(movieWithAbc(abcBytes, definitions.documentClass)));
    } catch (const swf::MovieError&) {
        return 0;
    }
    swf::avm2::MovieScripts scripts(movie);
    auto& machine = scripts.machine();
    machine.traceSink = [](const std::string&) {};
    machine.warningSink = [](const std::string&) {};
    machine.timeoutSeconds = kScriptSeconds;
    for (int frame = 0; frame < kFrames; ++frame) {
        scripts.enterFrame(frame);
        scripts.collectGarbage();
    }
    for (const auto& name : definitions.all) {
        try {
            machine.startScriptClock();
            machine.definitionByName(swf::avm2::fromUtf8(name));
        } catch (const swf::avm2::ScriptException&) {
        } catch (const swf::avm2::VerifyError&) {
        }
    }
    scripts.collectGarbage();
    return 0;
}
