// ByteArray's character sets: known text in each set's bytes both ways, what becomes of bytes a
// set cannot decode and characters it cannot encode, where decoded text ends, and names no
// converter knows.
#include <gtest/gtest.h>

#include "avm2/builtins/Charsets.h"

namespace {

using swf::avm2::Charset;
using swf::avm2::String;

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out += static_cast<char>(v);
    return out;
}

String decode(const Charset& charset, const std::string& data) {
    return charset.decode(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

Charset named(const char16_t* name) {
    const auto charset = Charset::named(name);
    EXPECT_TRUE(charset.has_value()) << "no character set for its name";
    return charset.value_or(Charset::utf8());
}

struct RoundTrip {
    const char16_t* charset;
    const char16_t* text;
    std::string bytes;
};

TEST(Avm2Charsets, KnownTextEncodesToItsBytesAndDecodesBack) {
    const RoundTrip cases[] = {
        {u"shift_jis", u"a\u3042", bytes({0x61, 0x82, 0xA0})},
        {u"Shift-JIS", u"\u65E5\u672C", bytes({0x93, 0xFA, 0x96, 0x7B})},
        {u"sjis", u"\u3042", bytes({0x82, 0xA0})},
        {u"x-sjis", u"\u3042", bytes({0x82, 0xA0})},
        {u"euc-jp", u"\u3042", bytes({0xA4, 0xA2})},
        {u"iso-2022-jp", u"a\u3042b",
         bytes({0x61, 0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42, 0x62})},
        {u"gb2312", u"\u4E2D\u6587", bytes({0xD6, 0xD0, 0xCE, 0xC4})},
        {u"GBK", u"\u4E2D", bytes({0xD6, 0xD0})},
        {u"gb18030", u"\u4E2D\u20AC", bytes({0xD6, 0xD0, 0xA2, 0xE3})},
        {u"big5", u"\u4E2D\u6587", bytes({0xA4, 0xA4, 0xA4, 0xE5})},
        {u"euc-kr", u"\uD55C\uAD6D", bytes({0xC7, 0xD1, 0xB1, 0xB9})},
        {u"ks_c_5601-1987", u"\uD55C", bytes({0xC7, 0xD1})},
        {u"windows-1251", u"\u0416\u041F\u0440\u0438\u0432\u0435\u0442",
         bytes({0xC6, 0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2})},
        {u"koi8-r", u"\u0416\u041F\u0440\u0438\u0432\u0435\u0442",
         bytes({0xF6, 0xF0, 0xD2, 0xC9, 0xD7, 0xC5, 0xD4})},
        {u"iso-8859-5", u"\u0416", bytes({0xB6})},
        {u"windows-1252", u"\u20AC\u201A\u00E9", bytes({0x80, 0x82, 0xE9})},
        {u"iso-8859-1", u"\u00E9\u0080", bytes({0xE9, 0x80})},
        {u"us-ascii", u"abc", bytes({0x61, 0x62, 0x63})},
        {u"UTF-8", u"\u00E9\u4E2D", bytes({0xC3, 0xA9, 0xE4, 0xB8, 0xAD})},
        {u"unicode", u"A\u4E2D", bytes({0x41, 0x00, 0x2D, 0x4E})},
        {u"utf-16", u"A\u4E2D", bytes({0x41, 0x00, 0x2D, 0x4E})},
        {u"utf-16le", u"A\u4E00", bytes({0x41, 0x00, 0x00, 0x4E})},
        {u"unicodeFFFE", u"A\u4E2D", bytes({0x00, 0x41, 0x4E, 0x2D})},
        {u"utf-16be", u"\U0001F600", bytes({0xD8, 0x3D, 0xDE, 0x00})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(swf::avm2::toUtf8(c.charset));
        const Charset charset = named(c.charset);
        EXPECT_EQ(charset.encode(c.text), c.bytes);
        EXPECT_EQ(decode(charset, c.bytes), c.text);
    }
}

struct Decoding {
    const char16_t* charset;
    std::string bytes;
    const char16_t* text;
};

TEST(Avm2Charsets, BadBytesBecomeReplacementsAndTextEndsAtItsFirstNul) {
    const Decoding cases[] = {
        {u"euc-jp", bytes({0xA4, 0x41, 0x42}), u"\uFFFDAB"},   // a lead byte without its trail
        {u"shift_jis", bytes({0x41, 0x82}), u"A\uFFFD"},       // the bytes end inside a character
        {u"utf-16le", bytes({0x41, 0x00, 0x42}), u"A\uFFFD"},  // half a unit at the end
        {u"shift_jis", bytes({0x41, 0x00, 0x42}), u"A"},
        {u"windows-1251", bytes({0xC6, 0x00, 0xC6}), u"\u0416"},
        {u"utf-16le", bytes({0x41, 0x00, 0x00, 0x00, 0x42, 0x00}), u"A"},
        {u"utf-16be", bytes({0x00, 0x41, 0x00, 0x00, 0x00, 0x42}), u"A"},
        {u"utf-8", bytes({0x61, 0x00, 0x62}), u"a"},
        {u"iso-8859-1", bytes({0xE9, 0x00, 0xE9}), u"\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(swf::avm2::toUtf8(c.charset));
        EXPECT_EQ(decode(named(c.charset), c.bytes), c.text);
    }
}

struct Encoding {
    const char16_t* charset;
    String text;
    std::string bytes;
};

TEST(Avm2Charsets, CharactersASetLacksBecomeQuestionMarks) {
    const Encoding cases[] = {
        {u"shift_jis", u"a\uD55C", bytes({0x61, 0x3F})},
        {u"windows-1251", u"\u00E9\u0416", bytes({0x3F, 0xC6})},
        {u"us-ascii", u"\u00E9a", bytes({0x3F, 0x61})},
        // The question mark leaves the two-byte mode the way any ASCII character would.
        {u"iso-2022-jp", u"\u3042\uD55C",
         bytes({0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42, 0x3F})},
        // A character outside the basic plane is one '?', not one per surrogate.
        {u"euc-kr", u"\U0001F600\uD55C", bytes({0x3F, 0xC7, 0xD1})},
        {u"windows-1252",
         String(u"\xD800"
                u"a",
                2),
         bytes({0x3F, 0x61})},
        {u"gbk", String(u"a\xD800", 2), bytes({0x61, 0x3F})},
        {u"iso-8859-1", u"\u0416", bytes({0x3F})},
        // UTF-16 carries any unit, a lone surrogate too, as the machine's strings do.
        {u"utf-16le", String(u"\xDC00", 1), bytes({0x00, 0xDC})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(swf::avm2::toUtf8(c.charset));
        EXPECT_EQ(named(c.charset).encode(c.text), c.bytes);
    }
}

TEST(Avm2Charsets, NamesNoConverterKnowsHaveNoSet) {
    for (const char16_t* name : {u"", u"no-such-set", u"ascii//TRANSLIT", u"utf-8//IGNORE",
                                 u"\u65E5\u672C", u"shift_jis "})
        EXPECT_FALSE(Charset::named(name).has_value()) << swf::avm2::toUtf8(name);
}

}  // namespace
