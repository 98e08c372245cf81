// swfstamp: writes a movie and the window settings into a copy of the shell.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "DesktopEntry.h"
#include "ResourceBundle.h"
#include "StampIcon.h"
#include "StampOptions.h"

namespace {

// stampCopy() sets the item under this key for --movie and removes it for --no-movie.
const bundle::ItemKey kMovieKey{"MOVIE", "SWFMOVIE"};

// Loads a whole file into memory; an empty file gives an empty vector. `what` names the file's
// role in the error text, as in "cannot read movie a.swf: ...".
std::vector<uint8_t> readFile(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + std::string(what) + " " + path + ": " + std::strerror(errno));
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + std::string(what) + " " + path);
    return bytes;
}

// Compares only the four magic bytes, checking the size first so that a shorter or empty file
// gives false. Nothing is said about the architecture or the rest of the file.
bool isElfExecutable(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
}

// Writes next to the target and renames over it, so a reader never sees half a file.
void writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode) {
    // The temporary file sits in the target's own folder because rename() cannot cross file
    // systems. mkstemp() replaces the X's in place, hence the writable, null-terminated buffer.
    const std::string temp = path + ".swfstamp-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    size_t written = 0;
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped. A call
    // interrupted by a signal is simply repeated.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved before the cleanup calls, which may change errno.
            const std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(name.data());
            throw std::runtime_error("cannot write " + path + ": " + reason);
        }
        written += static_cast<size_t>(n);
    }
    // mkstemp() creates the file with access for the owner only, so the wanted mode is set
    // explicitly, unaffected by the umask. Closing comes before renaming because close() can still
    // report a write error, and until the rename the old target is untouched.
    if (::fchmod(fd, mode) != 0 || ::close(fd) != 0 || ::rename(name.data(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(name.data());
        throw std::runtime_error("cannot write " + path + ": " + reason);
    }
}

// Serves both --list and the dry run. String entries are items whose name is the entry number in
// decimal, so the name is converted back to fetch the text; other items show only their size.
void printItems(const bundle::ResourceBundle& b) {
    for (const auto& [key, bytes] : b.items()) {
        if (key.type == bundle::kStringType) {
            std::cout << "string " << key.name << ": "
                      << bundle::utf16ToUtf8(*b.stringEntry(std::stoi(key.name))) << "\n";
        } else {
            std::cout << "item " << key.type << "/" << key.name << ": " << bytes.size()
                      << " bytes\n";
        }
    }
}

void list(const std::string& path) {
    const auto b = bundle::ResourceBundle::parse(readFile(path, "file"));
    if (b.empty()) {
        std::cout << path << ": no resources\n";
        return;
    }
    printItems(b);
}

// Writes NAME.desktop and NAME.png for the copy at `copyPath` carrying `resources` into `dir`.
void writeDesktopEntry(const std::string& copyPath, const bundle::ResourceBundle& resources,
                       const std::string& dir, bool dryRun) {
    namespace fs = std::filesystem;
    // The entry and its icon share this stem, so they lie side by side under matching names.
    const std::string stem = stamp::desktopFileStem(copyPath);
    // Made absolute because the icon's path goes into the entry's text, which must not depend on
    // the current folder.
    const fs::path folder = fs::absolute(dir);
    const fs::path entryPath = folder / (stem + ".desktop");
    const fs::path iconPath = folder / (stem + ".png");
    const auto* carried = resources.find(stamp::kIconKey);
    // A carried icon that does not look like a PNG is passed over for the default one, since the
    // bytes are written under a .png name.
    const std::vector<uint8_t> icon =
        carried && stamp::looksLikePng(*carried)
            ? *carried
            : std::vector<uint8_t>(stamp::defaultIcon().begin(), stamp::defaultIcon().end());
    // Entry 3 is what --title sets. If it is missing or empty, the file name stands in: "out/game"
    // gives "game".
    const auto title = resources.stringEntry(3);
    const std::string name = title && !title->empty() ? bundle::utf16ToUtf8(*title)
                                                      : fs::path(copyPath).filename().string();
    const std::string text = stamp::desktopEntryText(
        {name, fs::absolute(copyPath).lexically_normal().string(), iconPath.string()});
    if (dryRun) {
        std::cout << "would write " << entryPath.string() << ":\n"
                  << text << "would write " << iconPath.string() << " (" << icon.size()
                  << " bytes)\n";
        return;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    // The icon goes first, so a failure here leaves no new entry pointing at an icon that was not
    // written.
    writeAtomically(iconPath.string(), icon, 0644);
    writeAtomically(entryPath.string(), std::vector<uint8_t>(text.begin(), text.end()), 0644);
}

void stampCopy(const stamp::StampOptions& o) {
    const auto shell = readFile(o.shell, "SHELL");
    if (!isElfExecutable(shell)) throw std::runtime_error(o.shell + " is not an executable");
    // With --from, the resources come from COPY while the program code still comes from SHELL. The
    // changes below are laid over this starting set, which is how settings not given are kept.
    auto resources = bundle::ResourceBundle::parse(o.from ? readFile(*o.from, "COPY") : shell);
    if (o.movie) resources.setItem(kMovieKey, readFile(*o.movie, "movie"));
    if (o.noMovie) resources.removeItem(kMovieKey);
    // A given icon wins, then the one already carried, and the default fills in only when there is
    // neither.
    if (o.icon)
        resources.setItem(stamp::kIconKey, stamp::readIcon(*o.icon));
    else if (!resources.contains(stamp::kIconKey))
        resources.setItem(stamp::kIconKey,
                          {stamp::defaultIcon().begin(), stamp::defaultIcon().end()});
    for (const auto& [number, text] : o.strings)
        resources.setStringEntry(number, bundle::utf8ToUtf16(text));
    // SHELL may itself carry resources, so the new set is appended to its executable part and not
    // to the whole file.
    const auto stamped = resources.appendTo(bundle::ResourceBundle::executablePart(shell));
    // By now all inputs have been read and the result built, so a dry run reports the same input
    // errors and the real size.
    if (o.dryRun) {
        std::cout << "would write " << o.output << " (" << stamped.size() << " bytes) carrying:\n";
        printItems(resources);
    } else {
        writeAtomically(o.output, stamped, 0755);
    }
    // Uses the resources in memory, so it also works in a dry run, where the output may not exist.
    // If it fails in a real run, the stamped copy stays.
    if (o.desktopEntryDir) writeDesktopEntry(o.output, resources, *o.desktopEntryDir, o.dryRun);
}

// Here o.shell holds the COPY. The folder can be dereferenced because parseOptions() picks this
// mode only when one was given.
void describeCopy(const stamp::StampOptions& o) {
    const auto copy = readFile(o.shell, "COPY");
    if (!isElfExecutable(copy)) throw std::runtime_error(o.shell + " is not an executable");
    writeDesktopEntry(o.shell, bundle::ResourceBundle::parse(copy), *o.desktopEntryDir, o.dryRun);
}

}  // namespace

// Parsing has its own try block so that only command line errors get the hint to --help. Failures
// while working, such as an unreadable file, print just their reason; both kinds exit with 2.
int main(int argc, char** argv) {
    stamp::StampOptions options;
    try {
        options = stamp::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "swfstamp: " << e.what() << " (see swfstamp --help)\n";
        return 2;
    }
    try {
        switch (options.mode) {
            case stamp::Mode::Help:
                std::cout << stamp::help();
                break;
            case stamp::Mode::Version:
                std::cout << "swfstamp " << SWFSHELL_VERSION << "\n";
                break;
            case stamp::Mode::List:
                list(options.listFile);
                break;
            case stamp::Mode::DesktopEntry:
                describeCopy(options);
                break;
            case stamp::Mode::Stamp:
                stampCopy(options);
                break;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "swfstamp: " << e.what() << "\n";
        return 2;
    }
}
