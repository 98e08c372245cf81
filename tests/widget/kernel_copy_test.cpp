/*
 * Checks that CopyFileRegion copies a byte range between two descriptors and tells a failed copy
 * from a target it does not support. The fixture writes a small source file into a directory named
 * after the process before each test and removes it afterwards. Tests and table cases open their
 * files through a local OpenFiles, so the descriptors are closed before that removal.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "KernelCopy.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::Read;

// Descriptors closed at the end of a case.
class OpenFiles {
public:
    ~OpenFiles() {
        for (int fd : fds_) ::close(fd);
    }
    // A negative descriptor is passed back but not stored, so the caller can still check for a
    // failed open.
    int add(int fd) {
        if (fd >= 0) fds_.push_back(fd);
        return fd;
    }

private:
    std::vector<int> fds_;
};

class KernelCopy : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kernel-copy-" + std::to_string(getpid()));
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test opens it. The middle part starts at offset 11 and is 17 bytes long; the whole
        // file has 36.
        std::ofstream(dir / "source", std::ios::binary) << "executable|the movie's bytes|trailer";
    }
    void TearDown() override { fs::remove_all(dir); }
    int openSource(OpenFiles& files) const {
        return files.add(::open((dir / "source").c_str(), O_RDONLY | O_CLOEXEC));
    }
    int createTarget(OpenFiles& files) const {
        return files.add(::open((dir / "target").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    }

    fs::path dir;
};

TEST_F(KernelCopy, CopiesTheRegionAndLeavesTheSourcePositionAlone) {
    OpenFiles files;
    const int source = openSource(files);
    const int target = createTarget(files);
    // This byte moves the target's position to 1, so the result shows that the copy continues
    // there instead of overwriting offset 0.
    ASSERT_EQ(::write(target, ">", 1), 1);
    EXPECT_EQ(CopyFileRegion(source, 11, 17, target), KernelCopyResult::Copied);
    EXPECT_EQ(CopyFileRegion(source, 28, 0, target), KernelCopyResult::Copied);
    EXPECT_EQ(::lseek(source, 0, SEEK_CUR), 0);
    const std::string copied = ">the movie's bytes";
    EXPECT_EQ(Read(dir / "target"), std::vector<uint8_t>(copied.begin(), copied.end()));
}

TEST_F(KernelCopy, TellsFailuresFromFilesItCannotCopyBetween) {
    struct Case {
        const char* what;
        std::function<int(OpenFiles&)> target;
        uint64_t offset;
        uint64_t size;
        KernelCopyResult expected;
    };
    // Reading 20 bytes from offset 30 finds only 6, and such a short source must count as Failed.
    const std::vector<Case> cases = {
        {"source ends early", [&](auto& f) { return createTarget(f); }, 30, 20,
         KernelCopyResult::Failed},
        {"offset past the end", [&](auto& f) { return createTarget(f); }, 1000, 5,
         KernelCopyResult::Failed},
        {"target not open for writing",
         [&](auto& f) {
             std::ofstream(dir / "read-only") << "x";
             return f.add(::open((dir / "read-only").c_str(), O_RDONLY | O_CLOEXEC));
         },
         0, 5, KernelCopyResult::Failed},
        {"target is a pipe",
         [](auto& f) {
             int ends[2];
             if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
             f.add(ends[0]);
             return f.add(ends[1]);
         },
         0, 5, KernelCopyResult::Unsupported},
    };
    for (const auto& c : cases) {
        OpenFiles files;
        const int source = openSource(files);
        const int target = c.target(files);
        ASSERT_GE(target, 0) << c.what;
        EXPECT_EQ(CopyFileRegion(source, c.offset, c.size, target), c.expected) << c.what;
    }
}

}  // namespace
