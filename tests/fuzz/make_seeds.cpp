// Writes the seed inputs of each fuzz target from movie files: whole movies for the player, the
// action lists of every frame script (with the version byte the action target reads first) and
// the bodies of the bitmap tags in the form each decoder target takes. Bitmaps made here with the
// movie builder stand in when the movies carry none of a kind. The ABC blocks of DoABC tags are
// the second script machine's seeds.
//
//   make_seeds OUT_DIR MOVIE_DIR...   (writes OUT_DIR/{player,actions,lossless,jpeg,abc}/)
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "BitmapBuilder.h"
#include "ScriptCompiler.h"
#include "format/TagStream.h"
#include "model/MovieError.h"
#include "model/MovieFile.h"

namespace fs = std::filesystem;

namespace {

class SeedWriter {
public:
    explicit SeedWriter(fs::path out) : out_(std::move(out)) {
        for (const char* target : {"player", "actions", "lossless", "jpeg", "abc"})
            fs::create_directories(out_ / target);
    }

    void write(const std::string& target, std::span<const uint8_t> bytes) {
        const fs::path path = out_ / target / (target + "-" + std::to_string(count_++));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // Frame scripts and bitmaps of one tag stream, sprites included.
    void walk(std::span<const uint8_t> stream, uint8_t version, int nesting = 0) {
        swf::TagStream tags(stream, 0);
        while (!tags.atEnd()) {
            const swf::TagHeader tag = tags.next();
            const auto body = tag.body;
            switch (tag.code) {
                case 12:  // DoAction
                    withPrefix("actions", static_cast<uint8_t>(version - 4), body);
                    break;
                case 72:  // DoABC without flags and name
                    write("abc", body);
                    break;
                case 82:  // DoABC: flags, a name, then the block
                    writeAbcBlock(body);
                    break;
                case 39:  // DefineSprite
                    if (body.size() > 4 && nesting < 4) walk(body.subspan(4), version, nesting + 1);
                    break;
                case 20:  // DefineBitsLossless
                case 36:  // DefineBitsLossless2
                    if (body.size() > 2) withPrefix("lossless", tag.code == 36, body.subspan(2));
                    break;
                case 21:  // DefineBitsJPEG2: no separate tables
                    if (body.size() > 2) withPrefix("jpeg", 0, body.subspan(2), 0);
                    break;
                default:
                    break;
            }
        }
    }

private:
    void writeAbcBlock(std::span<const uint8_t> body) {
        if (body.size() < 4) return;
        const auto name = std::find(body.begin() + 4, body.end(), 0);
        if (name != body.end()) write("abc", body.subspan(name - body.begin() + 1));
    }
    void withPrefix(const std::string& target, uint8_t first, std::span<const uint8_t> body) {
        std::vector<uint8_t> bytes{first};
        bytes.insert(bytes.end(), body.begin(), body.end());
        write(target, bytes);
    }
    void withPrefix(const std::string& target, uint8_t low, std::span<const uint8_t> body,
                    uint8_t high) {
        std::vector<uint8_t> bytes{low, high};
        bytes.insert(bytes.end(), body.begin(), body.end());
        write(target, bytes);
    }

    fs::path out_;
    int count_ = 0;
};

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void builderBitmaps(SeedWriter& seeds) {
    builder::Image image(5, 3, 0x80FF4020);
    image.at(1, 1) = 0xFF0000FF;
    image.at(4, 2) = 0x00000000;
    using F = builder::LosslessFormat;
    for (F format : {F::Palette8, F::Rgb15, F::Rgb32})
        for (bool alpha : {false, true}) {
            if (format == F::Rgb15 && alpha) continue;
            const auto body = builder::losslessBody(1, image, format, alpha);
            std::vector<uint8_t> seed{static_cast<uint8_t>(alpha)};
            seed.insert(seed.end(), body.begin() + 2, body.end());
            seeds.write("lossless", seed);
        }
    const auto jpeg = builder::encodeJpeg(image, 80);
    std::vector<uint8_t> seed{0, 0};
    seed.insert(seed.end(), jpeg.begin(), jpeg.end());
    seeds.write("jpeg", seed);
}

// A movie whose script makes bitmaps, works on their pixels, draws a clip into one and fills
// with it: the player target starts from the bitmap library too.
void builderBitmapScript(SeedWriter& seeds) {
    builder::MovieBuilder m({.version = 8});
    builder::addDoAction(
        m, builder::compileScript(
               "B = flash.display.BitmapData; R = flash.geom.Rectangle; P = flash.geom.Point;"
               "a = new B(16, 12, true, 0x80ff0000); b = new B(8, 8, false, 0xff00ff00);"
               "a.setPixel32(3, 3, 0xff0000ff); a.fillRect(new R(2, 2, 5, 5), 0x400000ff);"
               "a.copyPixels(b, new R(0, 0, 4, 4), new P(6, 6), a, new P(0, 0), true);"
               "a.floodFill(0, 0, 0xffffffff); a.scroll(2, -1); a.noise(3, 0, 255, 15, false);"
               "a.threshold(b, b.rectangle, new P(1, 1), '>', 0x80, 0xff000000, 0xff, true);"
               "c = _root.createEmptyMovieClip('c', 1); c.beginFill(0xff); c.lineTo(9, 0);"
               "c.lineTo(9, 9); c.endFill(); a.draw(c, new flash.geom.Matrix(2, 0, 0, 2, 1, 1));"
               "c.beginBitmapFill(a, null, false, true); c.moveTo(20, 20); c.lineTo(60, 20);"
               "c.lineTo(60, 50); c.endFill(); trace(a.hitTest(new P(0, 0), 1, b, new P(3, 3)));"));
    m.showFrame();
    seeds.write("player", m.build());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_seeds OUT_DIR MOVIE_DIR...\n";
        return 2;
    }
    SeedWriter seeds(argv[1]);
    builderBitmaps(seeds);
    builderBitmapScript(seeds);
    int movies = 0;
    for (int i = 2; i < argc; ++i) {
        if (!fs::is_directory(argv[i])) continue;
        for (const auto& entry : fs::recursive_directory_iterator(argv[i])) {
            if (!entry.is_regular_file() || entry.path().extension() != ".swf") continue;
            const auto bytes = readFile(entry.path());
            seeds.write("player", bytes);
            ++movies;
            try {
                const auto file = swf::MovieFile::parse(bytes);
                seeds.walk(std::span<const uint8_t>(file.body).subspan(file.tagsOffset),
                           file.version);
            } catch (const swf::MovieError&) {
                // Its damaged tail gives no more seeds; the movie itself still is one.
            }
        }
    }
    std::cout << "seeds from " << movies << " movies in " << argv[1] << '\n';
    return 0;
}
