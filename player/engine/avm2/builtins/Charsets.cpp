#include "avm2/builtins/Charsets.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <utility>

namespace swf::avm2 {
namespace {

// The internal side of every iconv conversion; byte order explicit so that no mark is written.
constexpr const char* kUnits = "UTF-16LE";

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // iconv's input argument is not const for historical reasons; it never writes through it.
    size_t convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
        char* at = const_cast<char*>(in);
        const size_t r = iconv(cd_, &at, &inLeft, &out, &outLeft);
        in = at;
        return r;
    }
    // Ends a stateful encoding's shift sequence and returns the converter to its initial state.
    void finish(char*& out, size_t& outLeft) { iconv(cd_, nullptr, nullptr, &out, &outLeft); }

private:
    iconv_t cd_;
};

constexpr size_t kFailed = static_cast<size_t>(-1);

struct Alias {
    std::string_view name;
    const char* iconvName;
};

// Names movies use that iconv spells differently, or where the Windows code page a movie's
// author saw differs from the standard set iconv would pick for the name.
constexpr Alias kAliases[] = {
    {"shift_jis", "CP932"},      {"shift-jis", "CP932"},
    {"sjis", "CP932"},           {"x-sjis", "CP932"},
    {"ms_kanji", "CP932"},       {"csshiftjis", "CP932"},
    {"windows-31j", "CP932"},    {"x-euc-jp", "EUC-JP"},
    {"gb2312", "CP936"},         {"gbk", "CP936"},
    {"x-gbk", "CP936"},          {"cn-gb", "CP936"},
    {"csgb2312", "CP936"},       {"big5", "CP950"},
    {"cn-big5", "CP950"},        {"x-x-big5", "CP950"},
    {"csbig5", "CP950"},         {"ks_c_5601-1987", "CP949"},
    {"ks_c_5601-1989", "CP949"}, {"ks_c_5601", "CP949"},
    {"ksc_5601", "CP949"},       {"korean", "CP949"},
    {"csksc56011987", "CP949"},  {"x-mac-roman", "MACINTOSH"},
    {"macintosh", "MACINTOSH"},  {"utf-32", "UTF-32LE"},
};

// What reaches iconv_open is a plain name: no "//TRANSLIT" or "//IGNORE" suffix, nothing long.
bool plainName(std::string_view name) {
    return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == ':';
    });
}

String decodeUtf16(std::span<const uint8_t> bytes, bool bigEndian) {
    String out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const uint8_t first = bytes[i], second = bytes[i + 1];
        out.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
    }
    if (bytes.size() % 2) out.push_back(u'\uFFFD');
    return out;
}

std::string encodeUtf16(const String& text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

String decodeIconv(const std::string& set, std::span<const uint8_t> bytes) {
    String out;
    Iconv cd(kUnits, set.c_str());
    if (!cd.ok()) return out;
    const char* in = reinterpret_cast<const char*>(bytes.data());
    size_t inLeft = bytes.size();
    std::array<char, 4096> buffer;
    while (inLeft > 0) {
        char* at = buffer.data();
        size_t room = buffer.size();
        const size_t r = cd.convert(in, inLeft, at, room);
        // iconv writes whole units, so no half unit is left for decodeUtf16 to mark.
        out += decodeUtf16(std::span(reinterpret_cast<const uint8_t*>(buffer.data()),
                                     static_cast<size_t>(at - buffer.data())),
                           false);
        if (r != kFailed || errno == E2BIG) continue;
        // EILSEQ: an invalid sequence, stepped over a byte at a time until iconv finds its
        // footing again; EINVAL: the bytes end inside a character.
        out.push_back(u'\uFFFD');
        if (errno != EILSEQ) break;
        ++in;
        --inLeft;
    }
    return out;
}

std::string encodeIconv(const std::string& set, const String& text) {
    std::string out;
    Iconv cd(set.c_str(), kUnits);
    if (!cd.ok()) return out;
    const std::string units = encodeUtf16(text, false);
    const char* in = units.data();
    size_t inLeft = units.size();
    std::array<char, 4096> buffer;
    const auto flush = [&](char* at) { out.append(buffer.data(), at); };
    while (inLeft > 0) {
        char* at = buffer.data();
        size_t room = buffer.size();
        const size_t r = cd.convert(in, inLeft, at, room);
        flush(at);
        if (r != kFailed || errno == E2BIG) continue;
        // A character the set lacks, a lone surrogate or (EINVAL) a high surrogate that ends
        // the text: a '?' in the set's own bytes, through the same converter to keep its state.
        const bool ended = errno != EILSEQ;
        const char question[2] = {'?', 0};
        const char* q = question;
        size_t qLeft = sizeof question;
        at = buffer.data();
        room = buffer.size();
        cd.convert(q, qLeft, at, room);
        flush(at);
        if (ended) break;
        const auto unit = [&](size_t k) {
            return static_cast<char16_t>(static_cast<uint8_t>(in[2 * k]) |
                                         static_cast<uint8_t>(in[2 * k + 1]) << 8);
        };
        const bool pair = inLeft >= 4 && unit(0) >= 0xD800 && unit(0) < 0xDC00 &&
                          unit(1) >= 0xDC00 && unit(1) < 0xE000;
        const size_t skip = pair ? 4 : 2;
        in += skip;
        inLeft -= skip;
    }
    char* at = buffer.data();
    size_t room = buffer.size();
    cd.finish(at, room);
    flush(at);
    return out;
}

}  // namespace

std::optional<Charset> Charset::named(const String& name) {
    std::string lower;
    for (const char16_t c : name) {
        if (c >= 128) return std::nullopt;
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (lower == "utf-8" || lower == "utf8" || lower == "unicode-1-1-utf-8")
        return Charset(Kind::Utf8, {});
    if (lower == "iso-8859-1" || lower == "latin1" || lower == "iso_8859-1")
        return Charset(Kind::Latin1, {});
    if (lower == "unicode" || lower == "utf-16" || lower == "utf-16le")
        return Charset(Kind::Utf16Le, {});
    if (lower == "unicodefffe" || lower == "utf-16be") return Charset(Kind::Utf16Be, {});
    if (!plainName(lower)) return std::nullopt;
    std::string iconvName = lower;
    for (const auto& alias : kAliases)
        if (alias.name == lower) iconvName = alias.iconvName;
    if (!Iconv(kUnits, iconvName.c_str()).ok() || !Iconv(iconvName.c_str(), kUnits).ok())
        return std::nullopt;
    return Charset(Kind::Iconv, std::move(iconvName));
}

String Charset::decode(std::span<const uint8_t> bytes) const {
    String text;
    switch (kind_) {
        case Kind::Utf8: {
            // A zero byte is always a NUL in UTF-8, so the scan can stop there before decoding.
            const size_t end = std::find(bytes.begin(), bytes.end(), 0) - bytes.begin();
            return fromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), end));
        }
        case Kind::Latin1: {
            const size_t end = std::find(bytes.begin(), bytes.end(), 0) - bytes.begin();
            return String(bytes.begin(), bytes.begin() + end);
        }
        case Kind::Utf16Le:
        case Kind::Utf16Be:
            text = decodeUtf16(bytes, kind_ == Kind::Utf16Be);
            break;
        case Kind::Iconv:
            text = decodeIconv(iconvName_, bytes);
            break;
    }
    // In multi-byte sets a zero byte may be part of a character; the NUL is the decoded one.
    if (const size_t nul = text.find(u'\0'); nul != String::npos) text.resize(nul);
    return text;
}

std::string Charset::encode(const String& text) const {
    switch (kind_) {
        case Kind::Utf8:
            return toUtf8(text);
        case Kind::Latin1: {
            std::string out;
            out.reserve(text.size());
            for (const char16_t c : text) out += c < 256 ? static_cast<char>(c) : '?';
            return out;
        }
        case Kind::Utf16Le:
        case Kind::Utf16Be:
            return encodeUtf16(text, kind_ == Kind::Utf16Be);
        case Kind::Iconv:
            return encodeIconv(iconvName_, text);
    }
    return {};
}

}  // namespace swf::avm2
