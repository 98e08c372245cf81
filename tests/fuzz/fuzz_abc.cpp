// The second script machine: the input is the body of an ABC file, carried as a movie carries it
// (a DoABC tag run at load, a SymbolClass binding the main timeline to the class that looks like
// its document class), then run as a movie runs it: the block's last script, the document class's
// constructor, the frame scripts of two frames, the collector between them. The other scripts are
// initialised too, as a later reference to one of their definitions would.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "avm2/AbcParser.h"
#include "avm2/MovieScripts.h"
#include "avm2/VerifyError.h"
#include "fuzz_movie.h"
#include "model/Movie.h"
#include "model/MovieError.h"
#include "model/MovieFile.h"

namespace {

// Each input is held to 10 seconds under the sanitizers; a script running to the machine's own
// time-out of 15 seconds would pass that, and the endless loop itself is no new finding.
constexpr double kScriptSeconds = 1;
constexpr int kFrames = 2;

// "pkg.Name" of a qualified name of the block; empty for other kinds of name.
std::string qualifiedName(const swf::avm2::AbcFile& abc, uint32_t multiname) {
    const auto& name = abc.pool.multinames[multiname];
    if (multiname == 0 || name.kind != swf::avm2::MultinameKind::QName) return {};
    const std::string& package = abc.pool.strings[abc.pool.namespaces[name.ns].name];
    const std::string& local = abc.pool.strings[name.name];
    return package.empty() ? local : package + "." + local;
}

// The class a movie would bind to its main timeline: one deriving, through the block's own
// classes, from the display classes a document class extends, and extended by none; the last
// such. Without one, the first class of the last script (a compiler's entry).
std::string documentClassOf(const swf::avm2::AbcFile& abc) {
    constexpr int kMaxChain = 64;
    std::vector<std::string> names, bases;
    std::unordered_map<std::string, size_t> byName;
    for (const auto& instance : abc.instances) {
        names.push_back(qualifiedName(abc, instance.name));
        bases.push_back(qualifiedName(abc, instance.superName));
        byName.try_emplace(names.back(), names.size() - 1);
    }
    const std::unordered_set<std::string> extended(bases.begin(), bases.end());
    auto isDisplayClass = [&](size_t i) {
        for (int step = 0; step < kMaxChain; ++step) {
            if (bases[i] == "flash.display.MovieClip" || bases[i] == "flash.display.Sprite")
                return true;
            const auto next = byName.find(bases[i]);
            if (next == byName.end()) return false;
            i = next->second;
        }
        return false;
    };
    std::string found;
    for (size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && !extended.count(names[i]) && isDisplayClass(i)) found = names[i];
    if (!found.empty() || abc.scripts.empty()) return found;
    for (const auto& trait : abc.scripts.back().traits)
        if (trait.kind == swf::avm2::TraitKind::Class) return qualifiedName(abc, trait.name);
    return {};
}

// The names the block's scripts define, and the document class. Empty when the block does not
// read.
struct Definitions {
    std::string documentClass;
    std::vector<std::string> all;
};

Definitions definitionsOf(std::span<const uint8_t> abcBytes) {
    Definitions out;
    try {
        const auto abc = swf::avm2::parseAbc(abcBytes);
        for (const auto& script : abc.scripts)
            for (const auto& trait : script.traits)
                out.all.push_back(qualifiedName(abc, trait.name));
        out.documentClass = documentClassOf(abc);
    } catch (const swf::avm2::VerifyError&) {
    }
    return out;
}

std::vector<uint8_t> movieWithAbc(std::span<const uint8_t> abcBytes, const std::string& className) {
    constexpr uint16_t kShowFrame = 1, kFileAttributes = 69, kSymbolClass = 76, kDoAbc = 82;
    auto out = fuzzmovie::header(10, 24, kFrames);
    const uint8_t scriptsOfTheSecondMachine[] = {0x08, 0, 0, 0};
    fuzzmovie::tag(out, kFileAttributes, scriptsOfTheSecondMachine);
    std::vector<uint8_t> doAbc = {0, 0, 0, 0, 'f', 'u', 'z', 'z', 0};  // flags 0: run at load
    doAbc.insert(doAbc.end(), abcBytes.begin(), abcBytes.end());
    fuzzmovie::tag(out, kDoAbc, doAbc);
    if (!className.empty()) {
        std::vector<uint8_t> symbols;
        fuzzmovie::put16(symbols, 1);
        fuzzmovie::put16(symbols, 0);  // the main timeline
        symbols.insert(symbols.end(), className.begin(), className.end());
        symbols.push_back(0);
        fuzzmovie::tag(out, kSymbolClass, symbols);
    }
    for (int frame = 0; frame < kFrames; ++frame) fuzzmovie::tag(out, kShowFrame, {});
    return fuzzmovie::finish(std::move(out));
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
    // Quiet while fuzzing; FUZZ_ABC_VERBOSE=1 shows what a replayed input traced and reported.
    static const bool verbose = std::getenv("FUZZ_ABC_VERBOSE") != nullptr;
    if (!verbose) {
        machine.traceSink = [](const std::string&) {};
        machine.warningSink = [](const std::string&) {};
    }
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
