// swfstamp: writes a movie and the window settings into a copy of the shell.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "ResourceBundle.h"
#include "StampOptions.h"

namespace {

const bundle::ItemKey kMovieKey{"MOVIE", "SWFMOVIE"};

std::vector<uint8_t> readFile(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + std::string(what) + " " + path + ": " + std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + std::string(what) + " " + path);
    return bytes;
}

bool isElfExecutable(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
}

// Writes next to the target and renames over it, so a reader never sees half a file.
void writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".swfstamp-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(name.data());
            throw std::runtime_error("cannot write " + path + ": " + reason);
        }
        written += static_cast<size_t>(n);
    }
    if (::fchmod(fd, 0755) != 0 || ::close(fd) != 0 || ::rename(name.data(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(name.data());
        throw std::runtime_error("cannot write " + path + ": " + reason);
    }
}

void list(const std::string& path) {
    const auto b = bundle::ResourceBundle::parse(readFile(path, "file"));
    if (b.empty()) {
        std::cout << path << ": no resources\n";
        return;
    }
    for (const auto& [key, bytes] : b.items()) {
        if (key.type == bundle::kStringType) {
            std::cout << "string " << key.name << ": "
                      << bundle::utf16ToUtf8(*b.stringEntry(std::stoi(key.name))) << "\n";
        } else {
            std::cout << "item " << key.type << "/" << key.name << ": " << bytes.size() << " bytes\n";
        }
    }
}

void stampCopy(const stamp::StampOptions& o) {
    const auto shell = readFile(o.shell, "SHELL");
    if (!isElfExecutable(shell)) throw std::runtime_error(o.shell + " is not an executable");
    auto resources = bundle::ResourceBundle::parse(shell);
    if (o.movie) resources.setItem(kMovieKey, readFile(*o.movie, "movie"));
    if (o.noMovie) resources.removeItem(kMovieKey);
    for (const auto& [number, text] : o.strings)
        resources.setStringEntry(number, bundle::utf8ToUtf16(text));
    writeAtomically(o.output, resources.appendTo(bundle::ResourceBundle::executablePart(shell)));
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const auto options = stamp::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.list)
            list(options.listFile);
        else
            stampCopy(options);
        return 0;
    } catch (const std::invalid_argument& e) {
        std::cerr << "swfstamp: " << e.what() << "\n" << stamp::usage();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "swfstamp: " << e.what() << "\n";
        return 2;
    }
}
