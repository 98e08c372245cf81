// Reading the window settings from the program's string table.
#include <gtest/gtest.h>

#include <string>

#include "ProgramResources.h"
#include "ResourceBundle.h"
#include "StringTable.h"

namespace {

class StringTableTest : public ::testing::Test {
protected:
    void TearDown() override { UseProgramResources(bundle::ResourceBundle{}); }

    static void Carry(int number, const std::u16string& text) {
        bundle::ResourceBundle resources;
        resources.setStringEntry(number, text);
        UseProgramResources(std::move(resources));
    }
};

TEST_F(StringTableTest, MissingEntryReadsAsEmptyText) {
    Carry(3, u"caption");
    EXPECT_EQ(LoadStr(1), "");
    EXPECT_EQ(LoadStr(3), "caption");
}

TEST_F(StringTableTest, TextIsInTheLocaleEncoding) {
    Carry(3, u"Caf\u00e9 \u2615 \U0001F600");
    EXPECT_EQ(LoadStr(3), "Caf\xc3\xa9 \xe2\x98\x95 \xf0\x9f\x98\x80");
}

struct Cut {
    size_t prefix;            // ASCII letters before the last character
    const char16_t* last;     // the last character
    std::string expectedEnd;  // what the text read ends with
    size_t expectedSize;
};

class StringTableCuts : public StringTableTest, public ::testing::WithParamInterface<Cut> {};

TEST_P(StringTableCuts, AtTheBufferWithoutSplittingACharacter) {
    const Cut& cut = GetParam();
    Carry(3, std::u16string(cut.prefix, u'a') + cut.last);
    const std::string text = LoadStr(3);
    EXPECT_EQ(text.size(), cut.expectedSize);
    EXPECT_TRUE(text.ends_with(cut.expectedEnd)) << text.substr(text.size() - 8);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StringTableCuts,
    ::testing::Values(Cut{1022, u"b", "ab", 1023},              // fits exactly
                      Cut{1023, u"b", "aa", 1023},              // one byte too many
                      Cut{1021, u"\u00e9", "a\xc3\xa9", 1023},  // two bytes that fit
                      Cut{1022, u"\u00e9", "aa", 1022},         // would be cut in half
                      Cut{1021, u"\u2615", "aa", 1021},         // three bytes, one short
                      Cut{1019, u"\U0001F600", "a\xf0\x9f\x98\x80", 1023},  // a surrogate pair
                      Cut{1020, u"\U0001F600", "aa", 1020}));

TEST(LocalTextWithin, KeepsWholeCharactersUpToTheLimit) {
    EXPECT_EQ(LocalTextWithin(u"\u00e9\u00e9\u00e9", 5), "\xc3\xa9\xc3\xa9");
    EXPECT_EQ(LocalTextWithin(u"abc", 0), "");
    EXPECT_EQ(LocalTextWithin(u"", 10), "");
}

}  // namespace
