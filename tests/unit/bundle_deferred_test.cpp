// A bundle read from a file: small items up front, large ones from the file on first use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ResourceBundle.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using bundle::ItemKey;
using bundle::ResourceBundle;
using testfiles::Write;

const ItemKey kMovieKey{"MOVIE", "SWFMOVIE"};
const ItemKey kTitleKey{bundle::kStringType, "3"};

// Twelve bytes standing in front of the bundle. Their count is also the length to which the
// fixture cuts the file when it removes the items.
std::vector<uint8_t> FakeExecutable() {
    return {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8};
}

// Just over the size read up front, in a pattern that shows any shifted or repeated block.
std::vector<uint8_t> LargeMovie(uint8_t seed) {
    // Going past kLargeItemSize is what makes the movie a deferred item. If it were smaller, the
    // tests below would no longer cover loading on first use.
    std::vector<uint8_t> bytes(ResourceBundle::kLargeItemSize + 4099);
    // i * 131 alone repeats every 256 bytes, so blocks of 4096 would look alike. Adding i / 4096
    // tells them apart: with seed 0, byte 0 is 0 and byte 4096 is 1. The seed does the same for
    // whole movies.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>((i * 131 + i / 4096 + seed) & 0xFF);
    return bytes;
}

ResourceBundle SampleBundle(uint8_t seed = 0) {
    ResourceBundle b;
    b.setItem(kMovieKey, LargeMovie(seed));
    b.setStringEntry(1, u"540");
    b.setStringEntry(3, u"Grüße");
    return b;
}

class BundleFromFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder, which TearDown deletes whole.
        dir = fs::temp_directory_path() / ("bundle-file-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
        path = dir / "stamped";
        Write(path, SampleBundle().appendTo(FakeExecutable()));
    }
    void TearDown() override { fs::remove_all(dir); }
    // Cuts the file just behind the executable: every item's bytes are gone.
    void CutOffTheItems() const { fs::resize_file(path, FakeExecutable().size()); }

    fs::path dir;
    fs::path path;
};

TEST_F(BundleFromFile, ReadsALargeItemByteIdenticalThroughEveryAccessor) {
    const auto expected = SampleBundle().items();
    EXPECT_EQ(ResourceBundle::readFrom(path).items(), expected);
    // A second bundle, as items() on the first has already loaded the movie there. Here find() is
    // the first to need its bytes.
    const auto read = ResourceBundle::readFrom(path);
    EXPECT_TRUE(read.contains(kMovieKey));
    ASSERT_NE(read.find(kMovieKey), nullptr);
    EXPECT_EQ(*read.find(kMovieKey), LargeMovie(0));
    EXPECT_EQ(read.item(kMovieKey), LargeMovie(0));
    EXPECT_EQ(read.stringEntry(3), std::u16string(u"Grüße"));
    // appendTo gets a bundle on which no accessor has run, so it has to fetch the large item
    // itself.
    EXPECT_EQ(
        ResourceBundle::parse(ResourceBundle::readFrom(path).appendTo(FakeExecutable())).items(),
        expected);
}

TEST_F(BundleFromFile, LocatesEachItemInItsFile) {
    const auto read = ResourceBundle::readFrom(path);
    const auto written = SampleBundle();
    for (const auto& [key, bytes] : written.items()) {
        const auto where = read.location(key);
        // Stops here if there is no location, since the next lines dereference it. The size is
        // checked next because it decides how much is read into the buffer.
        ASSERT_TRUE(where.has_value()) << key.type << "/" << key.name;
        ASSERT_EQ(where->size, bytes.size());
        std::vector<uint8_t> there(bytes.size());
        // pread takes its own offset and leaves the descriptor's position alone, so the bundle's
        // later reads are not disturbed.
        ASSERT_EQ(::pread(where->descriptor, there.data(), there.size(),
                          static_cast<off_t>(where->offset)),
                  static_cast<ssize_t>(there.size()));
        EXPECT_EQ(there, bytes) << key.type << "/" << key.name;
    }
    EXPECT_FALSE(read.location({"MOVIE", "OTHER"}).has_value());
}

TEST_F(BundleFromFile, ItemsNotFromTheFileHaveNoLocation) {
    auto read = ResourceBundle::readFrom(path);
    // An item set in memory hides the one from the file, so the old location must go too, or a
    // caller would read outdated bytes.
    read.setItem(kMovieKey, {1, 2, 3});
    read.removeItem(kTitleKey);
    EXPECT_FALSE(read.location(kMovieKey).has_value());
    EXPECT_FALSE(read.location(kTitleKey).has_value());
    EXPECT_FALSE(read.contains(kTitleKey));
    EXPECT_EQ(read.item(kMovieKey), std::vector<uint8_t>({1, 2, 3}));
    EXPECT_FALSE(ResourceBundle::parse(SampleBundle().appendTo(FakeExecutable()))
                     .location(kMovieKey)
                     .has_value());
    EXPECT_FALSE(SampleBundle().location(kMovieKey).has_value());
}

TEST_F(BundleFromFile, SmallItemsAreReadUpFrontAndALargeOneCutOffLaterReadsAsMissing) {
    struct Case {
        const char* access;
        std::function<bool(const ResourceBundle&)> movieFound;
    };
    const std::vector<Case> cases = {
        {"find", [](const auto& b) { return b.find(kMovieKey) != nullptr; }},
        {"item", [](const auto& b) { return b.item(kMovieKey).has_value(); }},
        {"items", [](const auto& b) { return b.items().count(kMovieKey) != 0; }},
    };
    // The cut below ruins the file, so each accessor gets a fresh one and is the first to ask for
    // the movie.
    for (const auto& c : cases) {
        Write(path, SampleBundle().appendTo(FakeExecutable()));
        const auto read = ResourceBundle::readFrom(path);
        // Must follow readFrom: by then the directory and the small strings are in memory, and
        // just the movie's bytes are still to be read.
        CutOffTheItems();
        EXPECT_TRUE(read.contains(kMovieKey)) << c.access << ": not looked at yet";
        EXPECT_FALSE(c.movieFound(read)) << c.access;
        // The failed load is remembered, so contains() changes its answer from true to false after
        // the first access.
        EXPECT_FALSE(read.contains(kMovieKey)) << c.access;
        EXPECT_FALSE(read.find(kMovieKey)) << c.access;
        EXPECT_FALSE(read.location(kMovieKey).has_value()) << c.access;
        EXPECT_EQ(read.stringEntry(1), std::u16string(u"540")) << c.access;
        EXPECT_EQ(read.stringEntry(3), std::u16string(u"Grüße")) << c.access;
        // The two strings remain and the movie is left out.
        EXPECT_EQ(read.items().size(), 2u) << c.access;
    }
}

TEST_F(BundleFromFile, KeepsReadingTheFileItWasReadFromAfterThePathIsReplaced) {
    const auto read = ResourceBundle::readFrom(path);
    // Removing the path first makes the next Write create a separate file. The removed one stays
    // readable for as long as a descriptor holds it open.
    fs::remove(path);
    Write(path, SampleBundle(7).appendTo(FakeExecutable()));
    EXPECT_EQ(read.item(kMovieKey), LargeMovie(0));
    EXPECT_EQ(ResourceBundle::readFrom(path).item(kMovieKey), LargeMovie(7));
}

TEST_F(BundleFromFile, CopiesShareTheFileAndLoadOnTheirOwn) {
    std::optional<ResourceBundle> original = ResourceBundle::readFrom(path);
    // Copied before the first access, so the copy has no loaded movie to inherit.
    const ResourceBundle copy = *original;
    EXPECT_EQ(original->item(kMovieKey), LargeMovie(0));
    // With the original gone, the copy can load its movie only if it keeps the shared file open
    // itself.
    original.reset();
    EXPECT_EQ(copy.item(kMovieKey), LargeMovie(0));
}

TEST_F(BundleFromFile, DamagedOrMissingFilesReadAsNoResources) {
    const auto good = SampleBundle().appendTo(FakeExecutable());
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"no file", [&] { fs::remove(path); }},
        {"a folder",
         [&] {
             fs::remove(path);
             fs::create_directory(path);
         }},
        {"empty", [&] { Write(path, {}); }},
        {"directory checksum",
         [&] {
             auto f = good;
             // The trailer is the last 40 bytes, and offset 12 in it falls in the directory
             // checksum. Flipping one bit makes it disagree with the directory.
             f[f.size() - 40 + 12] ^= 1;
             Write(path, f);
         }},
        {"cut in the directory",
         [&] {
             auto f = good;
             // Drops one byte 5 places ahead of the trailer. The trailer stays whole while the
             // directory before it is a byte short.
             f.erase(f.end() - 45);
             Write(path, f);
         }},
    };
    for (const auto& c : cases) {
        // remove_all, because the folder case leaves a directory at this path. It also accepts a
        // path that is already gone.
        fs::remove_all(path);
        c.make();
        const auto read = ResourceBundle::readFrom(path);
        EXPECT_TRUE(read.empty()) << c.what;
        EXPECT_FALSE(read.contains(kMovieKey)) << c.what;
        EXPECT_FALSE(read.location(kMovieKey).has_value()) << c.what;
    }
}

}  // namespace
