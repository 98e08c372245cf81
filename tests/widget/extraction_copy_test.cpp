// Extraction of a movie that lies in a stamped file: copied from file to file, not through memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Exceptions.h"
#include "MovieExtraction.h"
#include "ProgramResources.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::Read;

const bundle::ItemKey kMovieKey{"MOVIE", "SWFMOVIE"};

// Large enough to be left in the file when the bundle is read, in a pattern that shows any shifted
// or repeated block.
std::vector<uint8_t> LargeMovie() {
    std::vector<uint8_t> bytes(3 * bundle::ResourceBundle::kLargeItemSize + 517);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>((i * 151 + i / 4096) & 0xFF);
    return bytes;
}

class ExtractionFromStampedFile : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("extraction-copy-" + std::to_string(getpid()));
        fs::create_directories(root);
        stamped = root / "shell";
        movie = root / "vav1.TMP";
        bundle::ResourceBundle resources;
        resources.setItem(kMovieKey, LargeMovie());
        resources.setStringEntry(3, u"title");
        const auto file = resources.appendTo({0x7F, 'E', 'L', 'F', 2, 1, 1, 0});
        std::ofstream(stamped, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        UseProgramResources(bundle::ResourceBundle::readFrom(stamped.string()));
    }
    void TearDown() override {
        UseProgramResources({});
        fs::remove_all(root);
    }

    fs::path root;
    fs::path stamped;
    fs::path movie;
};

TEST_F(ExtractionFromStampedFile, CopiesTheLargeMovieByteIdenticalWithoutReadingItIntoMemory) {
    ASSERT_TRUE(ProgramResources().location(kMovieKey).has_value());
    SaveResourceToFile("SWFMOVIE", "MOVIE", movie.string());
    EXPECT_EQ(Read(movie), LargeMovie());
    EXPECT_EQ(fs::status(movie).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Had the movie gone through memory it would still be there after its file is cut short.
    fs::resize_file(stamped, 8);
    EXPECT_EQ(ProgramResources().find(kMovieKey), nullptr);
}

TEST_F(ExtractionFromStampedFile, ReportsAWriteErrorWhenTheFileWasCutShortSinceItWasRead) {
    fs::resize_file(stamped, 8 + LargeMovie().size() / 2);
    try {
        SaveResourceToFile("SWFMOVIE", "MOVIE", movie.string());
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
}

TEST_F(ExtractionFromStampedFile, StillCreatesTheFileExclusively) {
    std::ofstream(movie) << "precious";
    EXPECT_THROW(SaveResourceToFile("SWFMOVIE", "MOVIE", movie.string()), EFCreateError);
    std::string content;
    std::ifstream(movie) >> content;
    EXPECT_EQ(content, "precious");
}

}  // namespace
