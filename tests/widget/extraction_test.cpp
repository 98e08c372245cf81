#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "Exceptions.h"
#include "MovieExtraction.h"
#include "ProgramResources.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::Read;

const std::vector<uint8_t> kMovie = {'F', 'W', 'S', 6, 12, 0, 0, 0, 0x00, 0x0C, 0x01, 0x00};

// Sets or clears an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class Extraction : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("extraction-" + std::to_string(getpid()));
        fs::create_directories(root / "sys");
        fs::create_directories(root / "temp");
        bundle::ResourceBundle resources;
        resources.setItem({"MOVIE", "SWFMOVIE"}, kMovie);
        UseProgramResources(resources);
        MovieFileName.clear();
    }
    void TearDown() override {
        fs::remove_all(root);
        UseProgramResources({});
    }
    static bool IsUniqueName(const std::string& name) {
        return std::regex_match(name, std::regex("vav[0-9A-F]{1,4}\\.TMP"));
    }

    fs::path root;
    ScopedEnv tmpdir{"TMPDIR", std::nullopt};
};

TEST_F(Extraction, WritesTheMovieIntoTheSystemFolderWhenBothFoldersAgree) {
    ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", (root / "sys").string());
    PrepareMovieFile();
    const fs::path movie = MovieFileName;
    EXPECT_EQ(movie.parent_path(), root / "sys");
    EXPECT_TRUE(IsUniqueName(movie.filename())) << movie;
    EXPECT_EQ(Read(movie), kMovie);
    EXPECT_EQ(fs::status(movie).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "sys"), fs::directory_iterator()), 1);
}

TEST_F(Extraction, WritesIntoTempAndLeavesTheReservedNameInTheSystemFolder) {
    ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", (root / "temp").string());
    PrepareMovieFile();
    const fs::path movie = MovieFileName;
    EXPECT_EQ(movie.parent_path(), root / "temp");
    EXPECT_EQ(Read(movie), kMovie);
    EXPECT_TRUE(fs::exists(root / "sys" / movie.filename()));
    EXPECT_EQ(fs::file_size(root / "sys" / movie.filename()), 0u);
}

TEST_F(Extraction, TwoRunsGetDifferentFiles) {
    ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", (root / "sys").string());
    PrepareMovieFile();
    const std::string first = MovieFileName;
    PrepareMovieFile();
    EXPECT_NE(first, MovieFileName);
    EXPECT_EQ(Read(first), kMovie);
    EXPECT_EQ(Read(MovieFileName), kMovie);
}

TEST_F(Extraction, UsesTheSystemFolderWhenTempIsUnsetOrEmpty) {
    for (std::optional<std::string> value :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", value);
        PrepareMovieFile();
        EXPECT_EQ(fs::path(MovieFileName).parent_path(), root / "sys");
        EXPECT_EQ(Read(MovieFileName), kMovie);
    }
}

TEST_F(Extraction, ReplacesAFileAlreadyAtThePath) {
    ScopedEnv temp("TEMP", (root / "temp").string());
    const std::string path = MoviePathInTemp((root / "sys" / "vavBEEF.TMP").string());
    EXPECT_EQ(path, (root / "temp" / "vavBEEF.TMP").string());
    std::ofstream(path) << "stale content that is longer than the movie";
    WriteMovieFile(path);
    EXPECT_EQ(Read(path), kMovie);
}

TEST_F(Extraction, DoesNotFollowALinkPlantedUnderTheName) {
    const fs::path target = root / "victim";
    std::ofstream(target) << "precious";
    const fs::path link = root / "temp" / "vav1.TMP";
    fs::create_symlink(target, link);
    try {
        SaveResourceToFile("SWFMOVIE", "MOVIE", link.string());
        FAIL() << "the write went through the link";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + link.string() + "\". File exists");
    }
    std::string content;
    std::ifstream(target) >> content;
    EXPECT_EQ(content, "precious");
}

TEST_F(Extraction, ReportsAMissingFolderWithTheSystemsReason) {
    ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", (root / "missing").string());
    try {
        PrepareMovieFile();
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + MovieFileName + "\". No such file or directory");
    }
    EXPECT_EQ(fs::path(MovieFileName).parent_path(), root / "missing");
}

TEST_F(Extraction, ReportsAMissingMovieResourceAndKeepsThePath) {
    UseProgramResources({});
    ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", (root / "temp").string());
    try {
        PrepareMovieFile();
        FAIL() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_STREQ(e.what(), "Resource SWFMOVIE not found");
    }
    EXPECT_FALSE(MovieFileName.empty());
    EXPECT_FALSE(fs::exists(MovieFileName));
}

TEST_F(Extraction, LeavesAFolderOfTheSameNameAlone) {
    fs::create_directories(root / "temp" / "vav2.TMP");
    EXPECT_THROW(WriteMovieFile((root / "temp" / "vav2.TMP").string()), EFCreateError);
    EXPECT_TRUE(fs::is_directory(root / "temp" / "vav2.TMP"));
}

}  // namespace
