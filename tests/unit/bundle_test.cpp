/*
 * Checks the bundle format in memory: items and strings are appended behind an executable's bytes,
 * then parsed back from the combined file. The sample bundle and a twelve-byte executable feed
 * most of the tests, which build a file with appendTo and read it with parse. executablePart
 * undoes the append, and restamping depends on it. Damaged input must come back as an empty
 * bundle, not as an error or a partial one. The last test covers the text conversions on their
 * own.
 */
#include <gtest/gtest.h>

#include "ResourceBundle.h"

namespace {

using bundle::ResourceBundle;

std::vector<uint8_t> FakeExecutable() { return {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8}; }

ResourceBundle SampleBundle() {
    ResourceBundle b;
    b.setItem({"MOVIE", "SWFMOVIE"}, {'F', 'W', 'S', 6, 1, 2, 3});
    b.setStringEntry(1, u"540");
    b.setStringEntry(3, u"Grüße \U0001F600");
    // An empty string is still an entry: it reads back as present and empty, while entry 2, which
    // was not set, reads as absent.
    b.setStringEntry(8, u"");
    return b;
}

TEST(ResourceBundle, RoundTripsItemsAndStringEntries) {
    const auto file = SampleBundle().appendTo(FakeExecutable());
    const auto read = ResourceBundle::parse(file);
    EXPECT_EQ(read.items(), SampleBundle().items());
    EXPECT_EQ(read.stringEntry(3), std::u16string(u"Grüße \U0001F600"));
    EXPECT_EQ(read.stringEntry(8), std::u16string());
    EXPECT_FALSE(read.stringEntry(2).has_value());
    EXPECT_EQ(ResourceBundle::executablePart(file), FakeExecutable());
}

TEST(ResourceBundle, AFileWithoutABundleCarriesNothing) {
    EXPECT_TRUE(ResourceBundle::parse(FakeExecutable()).empty());
    EXPECT_TRUE(ResourceBundle::parse({}).empty());
    EXPECT_EQ(ResourceBundle::executablePart(FakeExecutable()), FakeExecutable());
}

TEST(ResourceBundle, DamagedTrailersReadAsNoResources) {
    const auto good = SampleBundle().appendTo(FakeExecutable());
    // The trailer fills the last 40 bytes, and the cases below address its fields from this
    // offset.
    const size_t trailer = good.size() - 40;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The damage falls on different checks. Erasing four bytes at offset 20 leaves the trailer
    // whole but shifts what it describes, and the flip at trailer - 5 hits the directory that the
    // checksum covers.
    const std::vector<Case> cases = {
        {"cut in the trailer", [](auto& f) { f.resize(f.size() - 3); }},
        {"cut before the trailer", [&](auto& f) { f.erase(f.begin() + 20, f.begin() + 24); }},
        {"wrong magic", [&](auto& f) { f[trailer] = 'X'; }},
        {"wrong format version", [&](auto& f) { f[trailer + 8] = 9; }},
        {"directory checksum", [&](auto& f) { f[trailer + 12] ^= 1; }},
        {"bundle start past the end", [&](auto& f) { f[trailer + 23] = 0x7F; }},
        {"directory byte flipped", [&](auto& f) { f[trailer - 5] ^= 0x40; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one damage cannot hide behind another.
        auto file = good;
        c.damage(file);
        EXPECT_TRUE(ResourceBundle::parse(file).empty()) << c.what;
    }
}

TEST(ResourceBundle, RestampingReplacesTheBundleInsteadOfStackingIt) {
    const auto once = SampleBundle().appendTo(FakeExecutable());
    auto b = ResourceBundle::parse(once);
    b.setStringEntry(1, u"640");
    b.removeItem({"MOVIE", "SWFMOVIE"});
    // The old bundle is stripped before the new one is appended. Otherwise executablePart(twice)
    // would still contain the first bundle.
    const auto twice = b.appendTo(ResourceBundle::executablePart(once));
    const auto read = ResourceBundle::parse(twice);
    EXPECT_EQ(read.stringEntry(1), std::u16string(u"640"));
    EXPECT_FALSE(read.contains({"MOVIE", "SWFMOVIE"}));
    EXPECT_EQ(ResourceBundle::executablePart(twice), FakeExecutable());
}

TEST(ResourceBundle, ConvertsBetweenUtf8AndUtf16) {
    // Characters of one, two, three and four bytes. The last needs a surrogate pair in UTF-16, so
    // ten bytes become five units.
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(bundle::utf8ToUtf16(utf8), std::u16string(u"aé€\U0001F600"));
    EXPECT_EQ(bundle::utf16ToUtf8(u"aé€\U0001F600"), utf8);
    // 0xFF cannot occur in UTF-8, and a lone surrogate has no UTF-8 form. Both turn into the
    // replacement character U+FFFD.
    EXPECT_EQ(bundle::utf8ToUtf16("\xFF"), std::u16string(u"\uFFFD"));
    EXPECT_EQ(bundle::utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
