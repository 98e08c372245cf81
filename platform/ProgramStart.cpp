#include "ProgramStart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// In double quotes a backslash escapes only these; before anything else it stays.
bool EscapableInDoubleQuotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string OwnFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

std::string SearchPath() {
    if (const char* path = std::getenv("PATH")) return path;
    // Without PATH, look where the C library's own search would.
    std::string fallback(::confstr(_CS_PATH, nullptr, 0), '\0');
    if (!fallback.empty()) {
        ::confstr(_CS_PATH, fallback.data(), fallback.size());
        fallback.pop_back();
    }
    return fallback;
}

// Runs in the started program's process between fork and exec, so only async-signal-safe calls.
[[noreturn]] void BecomeProgram(const char* path, char* const* argv) {
    ::setsid();
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull > 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::close(devNull);
    }
    // The shell's own files and connections are not the program's business.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    ::execv(path, argv);
    ::_exit(127);
}

// Qt's local 8-bit encoding on Linux is UTF-8, where only a lone surrogate has no equivalent. Like
// any character without one it becomes "?", not the replacement character.
std::string ToLocaleText(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            text[i] = QLatin1Char('?');
        }
    }
    return text.toLocal8Bit().toStdString();
}

}  // namespace

std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (IsBlank(c)) {
            if (inWord) words.push_back(std::exchange(word, {}));
            inWord = false;
        } else if (c == '\\') {
            if (i + 1 == line.size()) {
                word += c;
                inWord = true;
            } else if (line[++i] != '\n') {
                word += line[i];
                inWord = true;
            }
        } else if (c == '\'') {
            const size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            word.append(line.substr(i + 1, close - i - 1));
            inWord = true;
            i = close;
        } else if (c == '"') {
            inWord = true;
            for (++i;; ++i) {
                if (i == line.size()) return std::nullopt;
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size() &&
                    EscapableInDoubleQuotes(line[i + 1])) {
                    if (line[++i] != '\n') word += line[i];
                } else {
                    word += line[i];
                }
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::optional<std::string> FindProgram(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) return name;

    std::vector<std::string> folders{OwnFolder()};
    const std::string path = SearchPath();
    for (size_t start = 0;;) {
        const size_t end = path.find(':', start);
        const std::string folder = path.substr(start, end - start);
        // An empty entry means the current folder, as in any POSIX search.
        folders.push_back(folder.empty() ? std::string(".") : folder);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        std::string candidate = folder + '/' + name;
        if (IsExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

void StartProgram(const QString& commandLine) {
    auto words =
        SplitCommandLine(ToLocaleText(commandLine.left(commandLine.indexOf(QChar(u'\0')))));
    if (!words || words->empty()) return;
    const auto program = FindProgram(words->front());
    if (!program) return;

    // Everything the child needs is prepared here: after fork it may only call async-signal-safe
    // functions.
    std::vector<char*> argv;
    for (std::string& word : *words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // A double fork: the intermediate child ends at once and is reaped here, so the program is
    // adopted by the system and never becomes a zombie of ours, and nothing has to listen for
    // SIGCHLD behind Qt's back.
    const pid_t child = ::fork();
    if (child < 0) return;
    if (child == 0) {
        if (::fork() == 0) BecomeProgram(program->c_str(), argv.data());
        ::_exit(0);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}
