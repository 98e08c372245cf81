/*
 * Runs the swfstamp binary through the system's command shell and returns its exit status and
 * text, while a fixture gives each test a folder with a dummy shell and movie. Tests quote paths
 * with Q and pass one argument string to Stamp.
 */
#pragma once
// swfstamp run as a user runs it, on a stand-in shell and movie in a folder of the test's own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_files.h"

namespace swfstamptest {

namespace fs = std::filesystem;

struct Run {
    int exitCode;
    std::string output;
};

inline Run Stamp(const std::string& args) {
    // Error text joins standard output, so one string holds both.
    const std::string command = std::string(SWFSTAMP_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), out};
}

class SwfStampTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart.
        dir = fs::temp_directory_path() / ("swfstamp-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
        shell = dir / "shell";
        testfiles::Write(shell, {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0});
        movie = dir / "movie.swf";
        // The length field, 9, matches the nine bytes written.
        testfiles::Write(movie, {'F', 'W', 'S', 6, 9, 0, 0, 0, 0});
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Q(const fs::path& p) const { return "'" + p.string() + "'"; }

    fs::path dir, shell, movie;
};

}  // namespace swfstamptest
