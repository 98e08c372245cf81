// Writes the hostile movies of the table in README.md, one file per row, into OUT_DIR (only
// those NAMEd, when any are):
//
//   make_hostile_movies OUT_DIR [NAME...]
//
// Each movie is small on disk and costly if a player takes it at its word: huge declared images,
// decompression bombs, shapes and texts of millions of records, timelines that contain
// themselves, scripts that never stop growing. measure_hostile.sh stamps and times them.
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "BitmapBuilder.h"
#include "ButtonBuilder.h"
#include "MovieBuilder.h"
#include "TextBuilder.h"

namespace fs = std::filesystem;
using namespace builder;

namespace {

constexpr uint32_t kFourGigabytes = 0xFFFFFFFF;
constexpr size_t kBombBytes = size_t{1} << 30;

MovieBuilder stageMovie(uint8_t version = 8) {
    MovieBuilder m({.version = version, .width = 320, .height = 240, .frameRate = 12});
    m.setBackground({255, 255, 255});
    return m;
}

uint16_t square(MovieBuilder& m, Rgba color = {0x20, 0x60, 0xC0}) {
    ShapeBuilder s;
    s.rectangle(0, 0, 400, 400, s.addFill(FillSpec::solid(color)));
    return m.defineShape(s);
}

void setLength(std::vector<uint8_t>& file, uint32_t length) {
    for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(length >> (8 * i));
}

std::vector<uint8_t> u16le(uint16_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

std::vector<uint8_t> withId(uint16_t id, const std::vector<uint8_t>& rest) {
    auto body = u16le(id);
    body.insert(body.end(), rest.begin(), rest.end());
    return body;
}

// The movie header's body part (stage, rate, frame count) as the builder writes it.
std::vector<uint8_t> headerBody() {
    auto fws = stageMovie().build();
    // Stage RECT, rate and count, up to the first tag (SetBackgroundColor, 5 bytes + End).
    return {fws.begin() + 8, fws.end() - 7};
}

// A stream of `total` bytes repeating `pattern`, after `prefix`, fed to `sink` in chunks.
void repeated(const std::vector<uint8_t>& prefix, const std::vector<uint8_t>& pattern, size_t total,
              const std::function<void(const uint8_t*, size_t, bool last)>& sink) {
    std::vector<uint8_t> chunk;
    while (chunk.size() < (size_t{1} << 20))
        chunk.insert(chunk.end(), pattern.begin(), pattern.end());
    sink(prefix.data(), prefix.size(), false);
    for (size_t done = 0; done < total; done += chunk.size())
        sink(chunk.data(), std::min(chunk.size(), total - done), done + chunk.size() >= total);
}

// CWS or ZWS whose body is the header and then ShowFrame tags, `kBombBytes` of them, and whose
// header declares 4 GB.
std::vector<uint8_t> showFrameBomb(bool lzma) {
    std::vector<uint8_t> out = {static_cast<uint8_t>(lzma ? 'Z' : 'C'), 'W', 'S', 8, 0, 0, 0, 0};
    setLength(out, kFourGigabytes);
    std::vector<uint8_t> packed(size_t{64} << 20);
    const std::vector<uint8_t> showFrame = {0x40, 0x00};
    if (!lzma) {
        z_stream z{};
        deflateInit(&z, 9);
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        repeated(headerBody(), showFrame, kBombBytes, [&](const uint8_t* p, size_t n, bool last) {
            z.next_in = const_cast<Bytef*>(p);
            z.avail_in = static_cast<uInt>(n);
            while (z.avail_in > 0 || last)
                if (deflate(&z, last ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_END) break;
        });
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<long>(z.total_out));
        deflateEnd(&z);
        return out;
    }
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    lzma_stream ls = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&ls, &options) != LZMA_OK) throw std::runtime_error("LZMA init failed");
    ls.next_out = packed.data();
    ls.avail_out = packed.size();
    repeated(headerBody(), showFrame, kBombBytes, [&](const uint8_t* p, size_t n, bool last) {
        ls.next_in = p;
        ls.avail_in = n;
        while (ls.avail_in > 0 || last)
            if (lzma_code(&ls, last ? LZMA_FINISH : LZMA_RUN) == LZMA_STREAM_END) break;
    });
    const size_t size = packed.size() - ls.avail_out;
    lzma_end(&ls);
    // ZWS: compressed length, the 5 property bytes, then the data without the 8-byte size.
    const uint32_t compressed = static_cast<uint32_t>(size - 13);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(compressed >> (8 * i)));
    out.insert(out.end(), packed.begin(), packed.begin() + 5);
    out.insert(out.end(), packed.begin() + 13, packed.begin() + static_cast<long>(size));
    return out;
}

// A rectangle showing bitmap `id`, placed at `depth`.
void showBitmap(MovieBuilder& m, uint16_t id, uint16_t depth, int pixels = 64) {
    const uint16_t rect =
        defineBitmapRect(m, id, {0, pixels * 20, 0, pixels * 20}, Matrix::scale(1, 1));
    m.place(Place::add(depth, rect).withMatrix(Matrix::translate(depth * 40, depth * 40)));
}

std::vector<uint8_t> losslessDeclaring(int width, int height) {
    MovieBuilder m = stageMovie();
    // Format 5 (32-bit), a zlib stream of a few zero bytes: the size is all there is.
    ByteWriter w;
    w.u8(5);
    w.u16(static_cast<uint16_t>(width));
    w.u16(static_cast<uint16_t>(height));
    std::vector<uint8_t> zeros(1 << 16);
    uLongf size = compressBound(zeros.size());
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, zeros.data(), zeros.size(), 9);
    packed.resize(size);
    w.bytes(packed);
    const uint16_t id = m.nextCharacterId();
    m.rawTag(36, withId(id, w.take()));
    showBitmap(m, id, 1);
    m.showFrame();
    return m.build(Compression::Zlib);
}

std::vector<uint8_t> jpegDeclaring(int width, int height) {
    MovieBuilder m = stageMovie();
    auto jpeg = encodeJpeg(Image(16, 16, 0xFF808080));
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8), jpeg[i + 6] = height & 0xFF;
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8), jpeg[i + 8] = width & 0xFF;
            break;
        }
    const uint16_t id = m.nextCharacterId();
    m.rawTag(21, withId(id, jpeg));
    showBitmap(m, id, 1);
    m.showFrame();
    return m.build(Compression::Zlib);
}

// `count` lossless bitmaps of 4096 x 4096 (64 MiB each once decoded), all on stage.
std::vector<uint8_t> manyLargeBitmaps(int count) {
    MovieBuilder m = stageMovie();
    const auto body = losslessBody(0, Image(4096, 4096, 0xFF3070A0), LosslessFormat::Rgb32, true);
    for (int i = 0; i < count; ++i) {
        const uint16_t id = m.nextCharacterId();
        m.rawTag(36, withId(id, {body.begin() + 2, body.end()}));
        showBitmap(m, id, static_cast<uint16_t>(i + 1), 8);
    }
    m.showFrame();
    return m.build(Compression::Zlib);
}

std::vector<uint8_t> lengthFourGigabytes() {
    MovieBuilder m = stageMovie();
    m.place(Place::add(1, square(m)));
    m.showFrame();
    auto file = m.build();
    setLength(file, kFourGigabytes);
    return file;
}

// DefineShape3 of `edges` vertical one-twip steps up and down under one fill.
std::vector<uint8_t> shapeWithEdges(size_t edges) {
    MovieBuilder m = stageMovie();
    ByteWriter w;
    const uint16_t id = m.nextCharacterId();
    w.u16(id);
    writeRect(w, {0, 2000, 0, 2000});
    w.u8(1);  // one solid fill
    w.u8(0x00);
    w.u8(0x20), w.u8(0x60), w.u8(0xC0), w.u8(0xFF);
    w.u8(0);  // no line styles
    w.ub(1, 4), w.ub(0, 4);
    // Move to (10, 10) with fill 1 on the right.
    w.ub(0, 1), w.ub(0x05, 5), w.ub(5, 5), w.sb(10, 5), w.sb(10, 5), w.ub(1, 1);
    for (size_t i = 0; i < edges; ++i) {
        // Straight, 2-bit deltas, vertical, +1 or -1.
        w.ub(1, 1), w.ub(1, 1), w.ub(0, 4), w.ub(0, 1), w.ub(1, 1), w.sb(i % 2 ? -1 : 1, 2);
    }
    w.ub(0, 6);
    m.rawTag(32, w.take());
    m.place(Place::add(1, id));
    m.showFrame();
    return m.build(Compression::Zlib);
}

std::vector<uint8_t> selfPlacingSprite() {
    MovieBuilder m = stageMovie();
    const uint16_t shape = square(m);
    const uint16_t id = m.nextCharacterId();
    SpriteBuilder s;
    s.place(Place::add(1, shape));
    s.place(Place::add(2, id).withMatrix(Matrix::scale(0.9, 0.9, 40, 40)));
    s.showFrame();
    m.rawTag(39, s.body(id));
    m.place(Place::add(1, id));
    m.showFrame();
    return m.build();
}

// Sprites 1 -> 2 -> ... -> n -> 1, each placing the next twice: a loop and a doubling at once.
std::vector<uint8_t> spriteChain(int length) {
    MovieBuilder m = stageMovie();
    const uint16_t shape = square(m);
    std::vector<uint16_t> ids;
    for (int i = 0; i < length; ++i) ids.push_back(m.nextCharacterId());
    for (int i = 0; i < length; ++i) {
        SpriteBuilder s;
        s.place(Place::add(1, shape));
        const uint16_t next = ids[static_cast<size_t>((i + 1) % length)];
        s.place(Place::add(2, next).withMatrix(Matrix::scale(0.5, 0.5)));
        s.place(Place::add(3, next).withMatrix(Matrix::scale(0.5, 0.5, 200, 0)));
        s.showFrame();
        m.rawTag(39, s.body(ids[static_cast<size_t>(i)]));
    }
    m.place(Place::add(1, ids.front()));
    m.showFrame();
    return m.build();
}

std::vector<uint8_t> buttonHoldingItself() {
    MovieBuilder m = stageMovie();
    const uint16_t shape = square(m);
    const uint16_t id = m.nextCharacterId();
    ButtonBuilder b;
    b.record(ButtonBuilder::kAllStates, shape, 1);
    b.record(ButtonBuilder::kAllStates, id, 2, Matrix::scale(0.5, 0.5));
    b.record(ButtonBuilder::kAllStates, id, 3, Matrix::scale(0.5, 0.5, 200, 0));
    m.rawTag(34, b.body(id));
    m.place(Place::add(1, id));
    m.showFrame();
    return m.build();
}

// A script on frame 1 and a square that moves on frame 2, so the movie visibly goes on.
std::vector<uint8_t> scriptMovie(const ActionAssembler& script, uint8_t version = 7) {
    MovieBuilder m = stageMovie(version);
    const uint16_t shape = square(m);
    addDoAction(m, script);
    m.place(Place::add(1, shape));
    m.showFrame();
    m.place(Place::change(1).withMatrix(Matrix::translate(2000, 2000)));
    m.showFrame();
    return m.build();
}

std::vector<uint8_t> recursion(int depth) {
    ActionAssembler body;
    body.push("n").op(op::GetVariable).push(0).op(op::Greater).op(op::Not).branchIfTrue("base");
    body.push("n").op(op::GetVariable).push(1).op(op::Subtract);
    body.push(1).push("f").op(op::CallFunction).op(op::Return);
    body.label("base").push(0).op(op::Return);
    ActionAssembler a;
    a.defineFunction("f", {"n"}, body);
    a.push(depth).push(1).push("f").op(op::CallFunction).op(op::Trace);
    return scriptMovie(a);
}

std::vector<uint8_t> stringDoubling(int times) {
    ActionAssembler a;
    a.push("s").push("x").op(op::SetVariable);
    for (int i = 0; i < times; ++i)
        a.push("s")
            .push("s")
            .op(op::GetVariable)
            .push("s")
            .op(op::GetVariable)
            .op(op::Add2)
            .op(op::SetVariable);
    a.push("s").op(op::GetVariable).op(op::StringLength).op(op::Trace);
    return scriptMovie(a);
}

std::vector<uint8_t> endlessLoop() {
    ActionAssembler a;
    a.label("top").jump("top");
    return scriptMovie(a);
}

// s = 8 MiB; then `count` strings s + i kept in an array, or (kept = false) one copy made
// `count` times.
std::vector<uint8_t> largeStrings(int count, bool kept) {
    ActionAssembler a;
    a.push("s").push("x").op(op::SetVariable);
    for (int i = 0; i < 23; ++i)
        a.push("s")
            .push("s")
            .op(op::GetVariable)
            .push("s")
            .op(op::GetVariable)
            .op(op::Add2)
            .op(op::SetVariable);
    a.push("a").push(0).op(op::InitArray).op(op::SetVariable);
    a.push("i").push(0).op(op::SetVariable);
    a.label("loop");
    if (kept) {
        a.push("a").op(op::GetVariable).push("i").op(op::GetVariable);
        a.push("s").op(op::GetVariable).push("i").op(op::GetVariable).op(op::Add2);
        a.op(op::SetMember);
    } else {
        a.push("t").push("s").op(op::GetVariable).push("i").op(op::GetVariable).op(op::Add2);
        a.op(op::SetVariable);
    }
    a.push("i").push("i").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    a.push("i").op(op::GetVariable).push(count).op(op::Less2).branchIfTrue("loop");
    return scriptMovie(a);
}

// A square moving on each of `frames` frames; frame 1's script jumps to the last frame and back
// to the first `jumps` times. Each jump walks the display tags between the two frames (forward)
// or from frame 1 on (backward), so the loop costs jumps x frames.
std::vector<uint8_t> timelineSeeking(int frames, int jumps) {
    MovieBuilder m = stageMovie(7);
    const uint16_t shape = square(m);
    m.place(Place::add(1, shape));
    ActionAssembler a;
    a.push("i").push(0).op(op::SetVariable);
    a.label("loop");
    a.push(frames).gotoFrame2(false);
    a.push(1).gotoFrame2(false);
    a.push("i").push("i").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    a.push("i").op(op::GetVariable).push(jumps).op(op::Less2).branchIfTrue("loop");
    addDoAction(m, a);
    m.showFrame();
    for (int f = 1; f < frames; ++f) {
        m.place(Place::change(1).withMatrix(Matrix::translate(f % 4000, f % 3000)));
        m.showFrame();
    }
    return m.build(Compression::Zlib);
}

// Frame 1's script jumps between frames 2 and 3 `jumps` times; both carry a script, so each
// jump queues one more script to run after frame 1's.
std::vector<uint8_t> seekingScriptedFrames(int jumps) {
    MovieBuilder m = stageMovie(7);
    const uint16_t shape = square(m);
    m.place(Place::add(1, shape));
    ActionAssembler a;
    a.push("i").push(0).op(op::SetVariable);
    a.label("loop");
    a.push(2).gotoFrame2(false);
    a.push(3).gotoFrame2(false);
    a.push("i").push("i").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    a.push("i").op(op::GetVariable).push(jumps).op(op::Less2).branchIfTrue("loop");
    addDoAction(m, a);
    m.showFrame();
    for (int f = 2; f <= 3; ++f) {
        ActionAssembler frame;
        frame.push("n").push("n").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
        addDoAction(m, frame);
        m.place(Place::change(1).withMatrix(Matrix::translate(f * 1000, f * 1000)));
        m.showFrame();
    }
    return m.build();
}

// A sprite "a" on stage, cloned by script `count` times.
std::vector<uint8_t> clipsByScript(int count) {
    MovieBuilder m = stageMovie(7);
    const uint16_t shape = square(m);
    SpriteBuilder s;
    s.place(Place::add(1, shape).withMatrix(Matrix::scale(0.1, 0.1)));
    s.showFrame();
    const uint16_t sprite = m.defineSprite(s);
    m.place(Place::add(1, sprite).named("a"));
    ActionAssembler a;
    a.push("i").push(0).op(op::SetVariable);
    a.label("loop");
    a.push("a").push("c").push("i").op(op::GetVariable).op(op::Add2);
    a.push("i").op(op::GetVariable).push(10).op(op::Add2).op(op::CloneSprite);
    a.push("i").push("i").op(op::GetVariable).op(op::Increment).op(op::SetVariable);
    a.push("i").op(op::GetVariable).push(count).op(op::Less2).branchIfTrue("loop");
    addDoAction(m, a);
    m.showFrame();
    m.showFrame();
    return m.build();
}

// Static text of `glyphs` glyphs of a one-box font, in records of 255.
std::vector<uint8_t> staticTextGlyphs(size_t glyphs) {
    MovieBuilder m = stageMovie();
    FontSpec font;
    font.name = "Box";
    font.glyphs.push_back(GlyphSpec::box('I', 512, 0, -700, 400, 0));
    const uint16_t fontId = defineFont2(m, font);
    TextSpec text;
    text.bounds = {0, 6000, 0, 4000};
    for (size_t done = 0; done < glyphs;) {
        TextRecordSpec r;
        if (done == 0) r.font = fontId, r.height = 200, r.color = Rgba{0, 0, 0, 255};
        r.x = 0, r.y = static_cast<int16_t>(200 + (done / 255) % 20 * 200);
        const size_t n = std::min<size_t>(255, glyphs - done);
        r.glyphs.assign(n, {0, 10});
        text.records.push_back(std::move(r));
        done += n;
    }
    m.place(Place::add(1, defineText(m, text)));
    m.showFrame();
    return m.build(Compression::Zlib);
}

std::vector<uint8_t> editTextCharacters(size_t characters) {
    MovieBuilder m = stageMovie();
    EditTextSpec field;
    field.text.assign(characters, 'W');
    for (size_t i = 80; i < characters; i += 81) field.text[i] = ' ';
    field.rect = {0, 6000, 0, 4000};
    field.wordWrap = field.multiline = true;
    m.place(Place::add(1, defineEditText(m, field)));
    m.showFrame();
    return m.build(Compression::Zlib);
}

// DefineMorphShape whose start has `startEdges` edges and whose end has `endEdges`.
std::vector<uint8_t> mismatchedMorph(int startEdges, int endEdges) {
    MovieBuilder m = stageMovie();
    auto edges = [](ByteWriter& w, int count, bool styles) {
        w.ub(1, 4), w.ub(0, 4);
        if (styles) w.ub(0, 1), w.ub(0x05, 5), w.ub(5, 5), w.sb(0, 5), w.sb(0, 5), w.ub(1, 1);
        for (int i = 0; i < count; ++i) {
            // Straight, 10-bit general deltas around a polygon.
            w.ub(1, 1), w.ub(1, 1), w.ub(8, 4), w.ub(1, 1);
            w.sb(i % 4 < 2 ? 200 : -200, 10), w.sb(i % 2 ? 200 : -200, 10);
        }
        w.ub(0, 6);
        w.flushBits();
    };
    const uint16_t id = m.nextCharacterId();
    ByteWriter start;
    edges(start, startEdges, true);
    const auto startBytes = start.take();
    ByteWriter w;
    w.u16(id);
    writeRect(w, {0, 4000, 0, 4000});
    writeRect(w, {0, 4000, 0, 4000});
    // Offset to the end edges: fill styles (1 + 1 + 8), line styles (1), start edges.
    w.u32(static_cast<uint32_t>(10 + 1 + startBytes.size()));
    w.u8(1);
    w.u8(0x00), w.u8(255), w.u8(0), w.u8(0), w.u8(255), w.u8(0), w.u8(0), w.u8(255), w.u8(255);
    w.u8(0);
    w.bytes(startBytes);
    edges(w, endEdges, false);
    m.rawTag(46, w.take());
    m.place(Place::add(1, id).withRatio(32768));
    m.showFrame();
    m.place(Place::change(1).withRatio(65535));
    m.showFrame();
    return m.build();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: make_hostile_movies OUT_DIR [NAME...]\n";
        return 2;
    }
    const fs::path out = argv[1];
    // Only the movies named, when any are.
    const std::set<std::string> wanted(argv + 2, argv + argc);
    fs::create_directories(out);
    const std::vector<std::pair<std::string, std::function<std::vector<uint8_t>()>>> movies = {
        {"lossless-65535x65535", [] { return losslessDeclaring(65535, 65535); }},
        {"jpeg-60000x60000", [] { return jpegDeclaring(60000, 60000); }},
        {"lossless-64-of-64MiB", [] { return manyLargeBitmaps(64); }},
        {"zlib-bomb-showframes", [] { return showFrameBomb(false); }},
        {"lzma-bomb-showframes", [] { return showFrameBomb(true); }},
        {"header-length-4GB", lengthFourGigabytes},
        {"sprite-places-itself", selfPlacingSprite},
        {"sprite-chain-of-3-doubling", [] { return spriteChain(3); }},
        {"sprite-chain-of-40-doubling", [] { return spriteChain(40); }},
        {"button-holds-itself", buttonHoldingItself},
        {"script-recursion-100000", [] { return recursion(100000); }},
        {"script-string-doubling-40", [] { return stringDoubling(40); }},
        {"script-endless-loop", endlessLoop},
        {"script-8MiB-strings-in-array", [] { return largeStrings(1000, true); }},
        {"script-8MiB-string-copies", [] { return largeStrings(1000000, false); }},
        {"shape-10M-edges", [] { return shapeWithEdges(10'000'000); }},
        {"script-seeking-100000-frames", [] { return timelineSeeking(100'000, 1'000'000); }},
        {"script-seeking-scripted-frames", [] { return seekingScriptedFrames(100'000'000); }},
        {"script-65535-clips", [] { return clipsByScript(65535); }},
        {"text-1M-glyphs", [] { return staticTextGlyphs(1'000'000); }},
        {"edit-text-1M-characters", [] { return editTextCharacters(1'000'000); }},
        {"morph-10-to-3-edges", [] { return mismatchedMorph(10, 3); }},
    };
    for (const auto& [name, make] : movies) {
        if (!wanted.empty() && !wanted.contains(name)) continue;
        const auto bytes = make();
        std::ofstream(out / (name + ".swf"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::cout << name << ".swf " << bytes.size() << " bytes\n";
    }
    return 0;
}
