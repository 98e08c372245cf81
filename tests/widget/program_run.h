/*
 * Standard output comes back through a pipe while standard error goes to a file in a temporary
 * folder, read once the program has ended, so neither stream can block the other.
 */
#pragma once
// Runs one of the built programs with a shell command line and keeps what it printed.
#include <sys/wait.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace programrun {

struct Result {
    int exitCode = -1;
    std::string out, err;
};

inline Result Run(const std::string& program, const std::string& args) {
    QTemporaryDir dir;
    const std::string errPath = dir.filePath("stderr").toStdString();
    const std::string command = program + " " + args + " 2>'" + errPath + "'";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
    // A failed popen or a shell ended by a signal leaves the exit code at -1.
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    result.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return result;
}

}  // namespace programrun
