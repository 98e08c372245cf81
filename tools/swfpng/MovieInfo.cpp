/*
 * Turns a movie's bytes into a MovieInfo and prints that as aligned text or as JSON. describeMovie
 * parses the header, then goes over the body twice: countTags walks the raw tags to fill the
 * counts and the script flag, and swf::Movie::read takes the same body as a movie, which can
 * report damage the walk did not meet. The first damage found is the one kept. infoText and
 * infoJson only format the finished MovieInfo and need nothing from the body, which describeMovie
 * has emptied by then.
 */
#include "MovieInfo.h"

#include <cstdio>
#include <sstream>

#include "format/TagStream.h"
#include "model/Movie.h"
#include "model/MovieError.h"

namespace swfpng {
namespace {

constexpr uint16_t kDefineSprite = 39;
constexpr uint16_t kFileAttributes = 69;
// A sprite's body starts with its id and frame count; its own tags follow.
constexpr size_t kSpriteHeader = 4;
// Sprites inside sprites are not valid movies; a few levels are walked all the same.
constexpr int kDeepestSprite = 8;

// Names of the tags the engine's reader has no name for (it names those it reads).
std::string nameOf(uint16_t code) {
    // Codes 72 and 82 share a name, so their tags are added up under one entry in the counts.
    static const std::map<uint16_t, const char*> kNames = {
        {6, "DefineBits"},
        {8, "JPEGTables"},
        {10, "DefineFont"},
        {11, "DefineText"},
        {13, "DefineFontInfo"},
        {14, "DefineSound"},
        {15, "StartSound"},
        {17, "DefineButtonSound"},
        {18, "SoundStreamHead"},
        {19, "SoundStreamBlock"},
        {20, "DefineBitsLossless"},
        {21, "DefineBitsJPEG2"},
        {24, "Protect"},
        {33, "DefineText2"},
        {35, "DefineBitsJPEG3"},
        {36, "DefineBitsLossless2"},
        {37, "DefineEditText"},
        {45, "SoundStreamHead2"},
        {46, "DefineMorphShape"},
        {48, "DefineFont2"},
        {57, "ImportAssets"},
        {58, "EnableDebugger"},
        {60, "DefineVideoStream"},
        {61, "VideoFrame"},
        {62, "DefineFontInfo2"},
        {64, "EnableDebugger2"},
        {65, "ScriptLimits"},
        {66, "SetTabIndex"},
        {71, "ImportAssets2"},
        {72, "DoABC"},
        {73, "DefineFontAlignZones"},
        {74, "CSMTextSettings"},
        {75, "DefineFont3"},
        {76, "SymbolClass"},
        {77, "Metadata"},
        {78, "DefineScalingGrid"},
        {82, "DoABC"},
        {84, "DefineMorphShape2"},
        {86, "DefineSceneAndFrameLabelData"},
        {87, "DefineBinaryData"},
        {88, "DefineFontName"},
        {89, "StartSound2"},
        {90, "DefineBitsJPEG4"},
        {91, "DefineFont4"},
    };
    std::string name = swf::tagName(code);
    if (name.rfind("tag ", 0) == 0)
        if (const auto it = kNames.find(code); it != kNames.end()) name = it->second;
    return name;
}

// Adds the tags in `bytes` to `info`, going into sprites by recursion. `fileOffset` is the place
// of the first byte in the file, handed on so that the reader knows positions inside sprites as
// well. Counts are written straight into `info`, so those made before an exception stay.
void countTags(std::span<const uint8_t> bytes, size_t fileOffset, int level, MovieInfo& info) {
    swf::TagStream tags(bytes, fileOffset);
    while (!tags.atEnd()) {
        const swf::TagHeader tag = tags.next();
        // Counted before the body is looked at, so a sprite too short or too deep to enter still
        // shows up.
        ++info.tags[nameOf(tag.code)];
        if (tag.code == kFileAttributes && level == 0 && !tag.body.empty())
            info.newerScripts = tag.body[0] & 0x08;
        // The size test keeps subspan within the body. The level test bounds the recursion:
        // sprites are entered from levels 0 to 7, so level 8 is the deepest one walked.
        if (tag.code == kDefineSprite && level < kDeepestSprite && tag.body.size() >= kSpriteHeader)
            countTags(tag.body.subspan(kSpriteHeader), tag.bodyFileOffset + kSpriteHeader,
                      level + 1, info);
        // Code 0 ends a tag list. It has been counted by now, and bytes after it are left alone.
        if (tag.code == 0) break;
    }
}

const char* compressionName(swf::Compression c) {
    switch (c) {
        case swf::Compression::Zlib:
            return "zlib";
        case swf::Compression::Lzma:
            return "lzma";
        case swf::Compression::None:
            break;
    }
    return "none";
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned, because a signed char would make bytes from 0x80 up negative and send them into
    // the control character branch. As it is, UTF-8 passes through unchanged.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string scriptMachine(const MovieInfo& info) {
    return info.newerScripts ? "AVM2 (not run)" : "AVM1";
}

}  // namespace

MovieInfo describeMovie(std::span<const uint8_t> file) {
    MovieInfo info;
    // Outside the try blocks, so a file that is no movie at all throws to the caller instead of
    // being reported as damage.
    info.header = swf::MovieFile::parse(file);
    info.fileSize = file.size();
    const auto& body = info.header.body;
    // The two readings have separate try blocks: when the tag walk fails, the movie is still read,
    // and the counts gathered so far are kept.
    try {
        // The 8 stands for the signature, version and length ahead of the body, so offsets count
        // from the start of the uncompressed file.
        countTags(std::span(body).subspan(info.header.tagsOffset), 8 + info.header.tagsOffset, 0,
                  info);
    } catch (const swf::MovieError& e) {
        info.damage = e.what();
    }
    try {
        const auto movie = swf::Movie::read(info.header);
        // Damage from the tag walk came first and is not overwritten.
        if (info.damage.empty()) info.damage = movie->damage();
    } catch (const swf::MovieError& e) {
        if (info.damage.empty()) info.damage = e.what();
    }
    // Emptied last, since both readings above take their bytes from it.
    info.header.body = {};
    return info;
}

std::string infoText(const MovieInfo& info, const std::string& path) {
    const auto& h = info.header;
    std::ostringstream out;
    // int{} has the version printed as a number even if its type is a character-sized one. Stage
    // sizes are in twentieths of a pixel, hence the division by 20.
    out << "file:            " << path << " (" << info.fileSize << " bytes)\n"
        << "version:         " << int{h.version} << "\n"
        << "compression:     " << compressionName(h.compression) << "\n"
        << "length:          " << h.declaredLength << " bytes uncompressed"
        << (h.truncated ? " (the file is cut short)" : "") << "\n"
        << "stage:           " << number(h.stage.width() / 20.0) << " x "
        << number(h.stage.height() / 20.0) << " px\n"
        << "frame rate:      " << number(h.frameRate) << " fps\n"
        << "frames:          " << h.frameCount << "\n"
        << "script machine:  " << scriptMachine(info) << "\n"
        << "tags:\n";
    for (const auto& [name, count] : info.tags) out << "  " << name << ": " << count << "\n";
    if (!info.damage.empty()) out << "damage:          " << info.damage << "\n";
    return out.str();
}

std::string infoJson(const MovieInfo& info, const std::string& path) {
    const auto& h = info.header;
    std::ostringstream out;
    // xMin and yMin are written as stored, while width and height are divided by 20 into pixels.
    out << "{\n"
        << "  \"file\": " << jsonString(path) << ",\n"
        << "  \"fileSize\": " << info.fileSize << ",\n"
        << "  \"version\": " << int{h.version} << ",\n"
        << "  \"compression\": \"" << compressionName(h.compression) << "\",\n"
        << "  \"declaredLength\": " << h.declaredLength << ",\n"
        << "  \"truncated\": " << (h.truncated ? "true" : "false") << ",\n"
        << "  \"stage\": {\"xMin\": " << h.stage.xMin << ", \"yMin\": " << h.stage.yMin
        << ", \"width\": " << number(h.stage.width() / 20.0)
        << ", \"height\": " << number(h.stage.height() / 20.0) << "},\n"
        << "  \"frameRate\": " << number(h.frameRate) << ",\n"
        << "  \"frames\": " << h.frameCount << ",\n"
        << "  \"scriptMachine\": \"" << (info.newerScripts ? "AVM2" : "AVM1") << "\",\n"
        << "  \"scriptsRun\": " << (info.newerScripts ? "false" : "true") << ",\n"
        << "  \"tags\": {";
    // Empty before the first entry and a comma from then on, so no comma follows the last one,
    // which JSON forbids.
    const char* separator = "";
    for (const auto& [name, count] : info.tags) {
        out << separator << "\n    " << jsonString(name) << ": " << count;
        separator = ",";
    }
    // Without tags the braces close on the same line, as {}. Missing damage is null rather than an
    // empty string.
    out << (info.tags.empty() ? "},\n" : "\n  },\n")
        << "  \"damage\": " << (info.damage.empty() ? "null" : jsonString(info.damage)) << "\n"
        << "}\n";
    return out.str();
}

}  // namespace swfpng
