/*
 * Runs the movie's extraction against real folders and checks which files exist afterwards and
 * what they hold. The fixture makes a `sys` and a `temp` folder and installs a small movie as the
 * program's resource; a test then points TMP and TEMP at folders and calls PrepareMovieFile, or
 * calls one of the lower steps directly. MovieFileName reports the path that was chosen.
 * Environment, program resources and MovieFileName belong to the whole process, so the scoped
 * variables and the fixture must reset them between tests.
 */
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

// Takes the whole content, blanks included; reading with >> would stop at the first one.
std::string TextOf(const fs::path& path) {
    const std::vector<uint8_t> bytes = Read(path);
    return {bytes.begin(), bytes.end()};
}

// Zero bytes lie in the middle and at the end, so a copy that treated the movie as text would come
// out short.
const std::vector<uint8_t> kMovie = {'F', 'W', 'S', 6, 12, 0, 0, 0, 0x00, 0x0C, 0x01, 0x00};

// Sets or clears an environment variable for one test.
class ScopedEnv {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer that
    // getenv returned. An empty optional removes the variable, while an empty string leaves it set
    // but empty; the tests need both.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    // A variable that was absent before is removed again, not left empty. Objects in one scope are
    // undone in reverse order, so nested changes to one variable unwind correctly.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

class Extraction : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process reuse the same path, so TearDown has to remove it.
        root = fs::temp_directory_path() / ("extraction-" + std::to_string(getpid()));
        fs::create_directories(root / "sys");
        fs::create_directories(root / "temp");
        bundle::ResourceBundle resources;
        // The key names the type first and the resource second; SaveResourceToFile takes them the
        // other way round.
        resources.setItem({"MOVIE", "SWFMOVIE"}, kMovie);
        UseProgramResources(resources);
        // A path left by an earlier test could otherwise pass for the result of this one.
        MovieFileName.clear();
    }
    void TearDown() override {
        fs::remove_all(root);
        UseProgramResources({});
    }
    // The whole name must match, with one to four upper-case hex digits: vavBEEF.TMP passes,
    // vavbeef.TMP and vav12345.TMP do not.
    static bool IsUniqueName(const std::string& name) {
        return std::regex_match(name, std::regex("vav[0-9A-F]{1,4}\\.TMP"));
    }

    fs::path root;
    // As a member it is set before SetUp and restored after TearDown, so TMPDIR is absent for the
    // whole test and the folders come from TMP and TEMP.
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
    // One entry means that the reserved file became the movie itself and nothing was left beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "sys"), fs::directory_iterator()), 1);
}

TEST_F(Extraction, WritesIntoTempAndLeavesTheReservedNameInTheSystemFolder) {
    ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", (root / "temp").string());
    PrepareMovieFile();
    const fs::path movie = MovieFileName;
    EXPECT_EQ(movie.parent_path(), root / "temp");
    EXPECT_EQ(Read(movie), kMovie);
    EXPECT_TRUE(fs::exists(root / "sys" / movie.filename()));
    // The same file name exists in both folders: empty where the number was reserved, filled where
    // the movie went.
    EXPECT_EQ(fs::file_size(root / "sys" / movie.filename()), 0u);
}

TEST_F(Extraction, TwoRunsGetDifferentFiles) {
    ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", (root / "sys").string());
    PrepareMovieFile();
    // Copied, because the second call overwrites the global.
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
    // Only the file name of the given path counts; its folder is replaced by TEMP.
    const std::string path = MoviePathInTemp((root / "sys" / "vavBEEF.TMP").string());
    EXPECT_EQ(path, (root / "temp" / "vavBEEF.TMP").string());
    // The old text is longer than the twelve-byte movie, so writing over it without truncating
    // would leave a tail and fail the comparison.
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
        // Called directly because this step creates the file exclusively: a link at the path
        // already counts as an existing file, wherever it points.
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
    // The path is stored before the write fails, so the message and later steps can use it.
    EXPECT_EQ(fs::path(MovieFileName).parent_path(), root / "missing");
}

// No movie is written, but the name stays held by its empty file until the close step removes
// it: were it given up, closing the window could delete another copy's movie that took the name.
TEST_F(Extraction, ReportsAMissingMovieResourceAndKeepsThePathHeld) {
    UseProgramResources({});
    ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", (root / "temp").string());
    try {
        PrepareMovieFile();
        FAIL() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_STREQ(e.what(), "Resource SWFMOVIE not found");
    }
    EXPECT_EQ(fs::path(MovieFileName).parent_path(), root / "temp");
    ASSERT_TRUE(fs::is_regular_file(MovieFileName));
    EXPECT_EQ(fs::file_size(MovieFileName), 0u);
}

// Two copies with their own system folders and one TEMP draw the same number: the second one
// must not take the name of the first one's movie in TEMP.
TEST_F(Extraction, CopiesWithTheirOwnSystemFoldersAndOneTempKeepTheirOwnMovies) {
    fs::create_directories(root / "sys2");
    ScopedEnv temp("TEMP", (root / "temp").string());
    std::string first;
    {
        ScopedEnv tmp("TMP", (root / "sys").string());
        // Both copies start from 0xABC. The first gets vavABC.TMP; the second finds that number
        // free in sys2 but taken in TEMP, and moves on to vavABD.TMP.
        PrepareMovieFile(0xABC);
        first = MovieFileName;
    }
    // Differs from kMovie in one byte, so the contents show which copy wrote which file.
    const std::vector<uint8_t> otherMovie = {'F', 'W', 'S', 7, 12, 0, 0, 0, 0x00, 0x0C, 0x01, 0x00};
    bundle::ResourceBundle resources;
    resources.setItem({"MOVIE", "SWFMOVIE"}, otherMovie);
    UseProgramResources(resources);
    ScopedEnv tmp("TMP", (root / "sys2").string());
    PrepareMovieFile(0xABC);

    EXPECT_EQ(first, (root / "temp" / "vavABC.TMP").string());
    EXPECT_EQ(MovieFileName, (root / "temp" / "vavABD.TMP").string());
    EXPECT_EQ(Read(first), kMovie);
    EXPECT_EQ(Read(MovieFileName), otherMovie);
    // The number declined in the second system folder is given back there.
    EXPECT_FALSE(fs::exists(root / "sys2" / "vavABC.TMP"));
    EXPECT_TRUE(fs::exists(root / "sys2" / "vavABD.TMP"));
}

enum class Occupant { File, Folder, Link };

class NameTakenInTemp : public Extraction, public ::testing::WithParamInterface<Occupant> {};

// Whatever holds a name in TEMP makes it taken: the search goes on and leaves it as it was.
TEST_P(NameTakenInTemp, IsSkippedAndLeftAlone) {
    ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", (root / "temp").string());
    const fs::path taken = root / "temp" / "vavBEE.TMP";
    const fs::path victim = root / "victim";
    // Made for every occupant, though only the link leads to it, so the last check needs no case
    // of its own.
    std::ofstream(victim) << "precious";
    switch (GetParam()) {
        case Occupant::File:
            std::ofstream(taken) << "another copy's movie";
            break;
        case Occupant::Folder:
            fs::create_directories(taken);
            break;
        case Occupant::Link:
            fs::create_symlink(victim, taken);
            break;
    }
    PrepareMovieFile(0xBEE);
    EXPECT_EQ(MovieFileName, (root / "temp" / "vavBEF.TMP").string());
    EXPECT_EQ(Read(MovieFileName), kMovie);
    // 0xBEE was free in the system folder, but being taken in TEMP rules it out, so no reserved
    // file may remain for it.
    EXPECT_FALSE(fs::exists(root / "sys" / "vavBEE.TMP"));
    switch (GetParam()) {
        case Occupant::File:
            EXPECT_EQ(TextOf(taken), "another copy's movie");
            break;
        case Occupant::Folder:
            EXPECT_TRUE(fs::is_directory(taken));
            break;
        case Occupant::Link:
            // Looks at the link itself without following it, so a regular file put in its place
            // would be noticed.
            EXPECT_TRUE(fs::is_symlink(taken));
            break;
    }
    EXPECT_EQ(TextOf(victim), "precious");
}

INSTANTIATE_TEST_SUITE_P(Table, NameTakenInTemp,
                         ::testing::Values(Occupant::File, Occupant::Folder, Occupant::Link));

// The system folder and TEMP spelled differently but naming one folder: the file made in the
// system folder is the movie's, not a name taken by someone else.
TEST_F(Extraction, SeesOneFolderUnderTwoSpellings) {
    fs::create_directory_symlink(root / "sys", root / "sys-link");
    for (const fs::path& spelling : {root / "sys-link", root / "sys" / "."}) {
        ScopedEnv tmp("TMP", (root / "sys").string()), temp("TEMP", spelling.string());
        PrepareMovieFile(0x123);
        EXPECT_EQ(fs::path(MovieFileName).filename(), "vav123.TMP") << spelling;
        EXPECT_EQ(Read(root / "sys" / "vav123.TMP"), kMovie) << spelling;
        // Frees the number for the second spelling; otherwise the search would move past 0x123 for
        // a good reason and the name check would fail.
        fs::remove(root / "sys" / "vav123.TMP");
    }
}

TEST_F(Extraction, LeavesAFolderOfTheSameNameAlone) {
    fs::create_directories(root / "temp" / "vav2.TMP");
    // A stale file at the path is replaced, but a folder must make the write fail and stay where
    // it is.
    EXPECT_THROW(WriteMovieFile((root / "temp" / "vav2.TMP").string()), EFCreateError);
    EXPECT_TRUE(fs::is_directory(root / "temp" / "vav2.TMP"));
}

}  // namespace
