#pragma once
// What the program-start tests observe: the record the helper program writes, and the processes
// this test process is the parent of.
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// How the helper program was started.
struct StartRecord {
    pid_t pid = 0;
    pid_t sid = 0;
    std::string input;
    std::string exe;
    std::vector<std::string> args;
};

inline std::string HelperPath() {
    return std::filesystem::canonical(RECORD_ARGS_PATH).string();
}

inline std::string HelperName() {
    return std::filesystem::path(RECORD_ARGS_PATH).filename().string();
}

// A fresh folder the helper records into while this object lives.
class RecordFolder {
public:
    RecordFolder() { ::setenv("SWFSHELL_RECORD_DIR", qPrintable(dir_.path()), 1); }
    ~RecordFolder() { ::unsetenv("SWFSHELL_RECORD_DIR"); }
    RecordFolder(const RecordFolder&) = delete;
    RecordFolder& operator=(const RecordFolder&) = delete;

    std::filesystem::path Path() const { return dir_.path().toStdString(); }

    // The helper's record, once it appears; nothing when no helper wrote one in a generous time.
    std::optional<StartRecord> Wait() const {
        const auto file = Path() / "record";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(file)) {
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> fields;
        for (std::string field; std::getline(in, field, '\0');) fields.push_back(field);
        if (fields.size() < 4) return std::nullopt;
        return StartRecord{static_cast<pid_t>(std::stol(fields[0])),
                           static_cast<pid_t>(std::stol(fields[1])), fields[2], fields[3],
                           std::vector<std::string>(fields.begin() + 4, fields.end())};
    }

private:
    QTemporaryDir dir_;
};

// The parent and state letter of a process, from /proc; nothing once it is gone.
struct ProcessStatus {
    pid_t parent = 0;
    char state = '?';
};

inline std::optional<ProcessStatus> StatusOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(stat.substr(close + 1));
    ProcessStatus status;
    rest >> status.state >> status.parent;
    return status;
}

// Every process whose parent is this test process, zombies included.
inline std::vector<pid_t> ChildrenOfThisProcess() {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        const auto status = StatusOf(pid);
        if (status && status->parent == ::getpid()) children.push_back(pid);
    }
    return children;
}

// Waits, with a generous deadline, until a process has ended (gone, or a zombie).
inline bool WaitUntilEnded(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const auto status = StatusOf(pid);
        if (!status || status->state == 'Z' || status->state == 'X') return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
