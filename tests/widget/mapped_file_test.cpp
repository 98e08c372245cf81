#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "MappedFile.h"

namespace {

namespace fs = std::filesystem;

class MappedFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mapped-file-" + std::to_string(getpid()));
        fs::create_directories(dir);
        for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7 + 1);
        write("movie", content);
    }
    void TearDown() override {
        for (int fd : fds) ::close(fd);
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    int open(const std::string& name, int flags = O_RDONLY) {
        const int fd = ::open((dir / name).c_str(), flags | O_CLOEXEC);
        if (fd >= 0) fds.push_back(fd);
        return fd;
    }

    fs::path dir;
    std::vector<uint8_t> content = std::vector<uint8_t>(kMapFilesFrom + 12345);
    std::vector<int> fds;
};

TEST_F(MappedFile, GivesTheFileFromAnOffsetThatIsNoPageBoundary) {
    for (const uint64_t offset : {uint64_t{0}, uint64_t{8}, uint64_t{5000}}) {
        SCOPED_TRACE(offset);
        const auto mapped = MapFileFrom(open("movie"), offset);
        ASSERT_TRUE(mapped);
        EXPECT_TRUE(std::equal(mapped->bytes.begin(), mapped->bytes.end(),
                               content.begin() + static_cast<std::ptrdiff_t>(offset),
                               content.end()));
    }
}

TEST_F(MappedFile, LeavesSmallFilesAndOtherKindsToBeRead) {
    write("small", std::vector<uint8_t>(kMapFilesFrom - 1, 3));
    EXPECT_FALSE(MapFileFrom(open("small"), 0));
    // Past the threshold only from an offset inside the file.
    EXPECT_FALSE(MapFileFrom(open("movie"), content.size() - kMapFilesFrom + 1));
    EXPECT_FALSE(MapFileFrom(open("movie"), content.size() + 1));
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    fds.insert(fds.end(), {pipeEnds[0], pipeEnds[1]});
    EXPECT_FALSE(MapFileFrom(pipeEnds[0], 0));
    EXPECT_FALSE(MapFileFrom(-1, 0));
}

TEST_F(MappedFile, AFileCutShortWhileMappedReadsAsZerosPastItsNewEnd) {
    const auto mapped = MapFileFrom(open("movie"), 8);
    ASSERT_TRUE(mapped);
    const size_t kept = 100000;
    ASSERT_EQ(::truncate((dir / "movie").c_str(), static_cast<off_t>(kept)), 0);
    const auto& bytes = mapped->bytes;
    // Each byte still in the file reads as it was, every one past the cut as zero, the last
    // page of the file included (the kernel zeroes its tail).
    size_t wrong = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        wrong += bytes[i] != (i + 8 < kept ? content[i + 8] : 0);
    EXPECT_EQ(wrong, 0u);
}

TEST_F(MappedFile, MoreMappingsThanItCanGuardAreLeftToBeRead) {
    std::vector<MappedBytes> held;
    for (int i = 0; i < 200; ++i) {
        auto mapped = MapFileFrom(open("movie"), 0);
        if (!mapped) break;
        held.push_back(std::move(*mapped));
    }
    ASSERT_GT(held.size(), 0u);
    ASSERT_LT(held.size(), 200u);
    EXPECT_FALSE(MapFileFrom(open("movie"), 0));
    // Given back, their places serve again.
    held.pop_back();
    EXPECT_TRUE(MapFileFrom(open("movie"), 0));
}

TEST_F(MappedFile, OtherBusErrorsStillEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Guarding one mapping installs the handler; a mapping of its own is not guarded.
    ASSERT_TRUE(MapFileFrom(open("movie"), 0));
    const int fd = open("movie", O_RDWR);
    void* other = ::mmap(nullptr, content.size(), PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(other, MAP_FAILED);
    EXPECT_EXIT(
        {
            if (::ftruncate(fd, 0) != 0) _exit(3);
            _exit(static_cast<volatile uint8_t*>(other)[content.size() - 1]);
        },
        ::testing::KilledBySignal(SIGBUS), "");
    ::munmap(other, content.size());
}

}  // namespace
