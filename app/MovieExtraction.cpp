#include "MovieExtraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "Exceptions.h"
#include "KernelCopy.h"
#include "ProgramResources.h"
#include "TempFiles.h"

std::string MovieFileName;

namespace {

// The system's reason for a failure, without trailing blanks, line breaks and full stops.
std::string SystemReason(int error) {
    std::string reason = std::strerror(error);
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\n' ||
                               reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

std::string FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file this process created, closed on every way out.
class CreatedFile {
public:
    explicit CreatedFile(int descriptor = -1) : descriptor_(descriptor) {}
    ~CreatedFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    CreatedFile(const CreatedFile&) = delete;
    CreatedFile& operator=(const CreatedFile&) = delete;

    void reset(int descriptor) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = descriptor;
    }
    int descriptor() const { return descriptor_; }
    // False when the last writes did not reach the file.
    bool close() { return ::close(std::exchange(descriptor_, -1)) == 0; }

private:
    int descriptor_;
};

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

enum class NameInTemp { Held, Taken, Refused };

// Takes the movie's name in TEMP for this copy: creates the file exclusively, or finds there the
// file `ownFile` that was just made in the system folder (both variables naming one folder). A
// held name leaves `file` open for the write. A folder that refuses every name (missing, not
// writable) is left to the write, which reports why.
NameInTemp HoldNameInTemp(const std::string& path, const std::string& ownFile, CreatedFile& file) {
    file.reset(::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.descriptor() >= 0) return NameInTemp::Held;
    if (errno != EEXIST) return NameInTemp::Refused;
    struct stat there {
    }, own{};
    if (::lstat(path.c_str(), &there) != 0 || ::lstat(ownFile.c_str(), &own) != 0 ||
        there.st_dev != own.st_dev || there.st_ino != own.st_ino)
        return NameInTemp::Taken;
    file.reset(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    return file.descriptor() >= 0 ? NameInTemp::Held : NameInTemp::Refused;
}

// Where a resource's bytes are: a region of the executable, or bytes in memory.
struct ResourceBytes {
    std::optional<bundle::ItemLocation> location;
    const std::vector<uint8_t>* bytes = nullptr;
};

ResourceBytes LocateResource(const std::string& name, const std::string& type);
void WriteResource(ResourceBytes resource, const std::string& name, const std::string& type,
                   CreatedFile& file);

}  // namespace

void PrepareMovieFile(unsigned firstNumber) {
    // A name counts as free only when it is free in TEMP too, where it is held from then on.
    // Another copy with its own system folder but the same TEMP may draw the same number; the
    // deletion before the write could otherwise remove that copy's movie, and closing either
    // window would delete the other's file.
    CreatedFile held;
    MovieFileName = CreateUniqueTempFile(
        SystemTempFolder(), "vava",
        [&](const std::string& unique) {
            return HoldNameInTemp(MoviePathInTemp(unique), unique, held) != NameInTemp::Taken;
        },
        firstNumber);
    MovieFileName = MoviePathInTemp(MovieFileName);
    if (held.descriptor() < 0) {
        WriteMovieFile(MovieFileName);
        return;
    }
    // The file at the path is this copy's own empty one: written in place, it is replaced without
    // a moment in which the name is free for someone else. Without a movie to write it stays
    // empty and held until the close step removes it.
    WriteResource(LocateResource("SWFMOVIE", "MOVIE"), "SWFMOVIE", "MOVIE", held);
}

std::string MoviePathInTemp(const std::string& uniqueName) {
    // An unset or empty TEMP falls back to the system's folder rather than the root folder.
    std::string folder = EnvironmentVariable("TEMP");
    if (folder.empty()) folder = SystemTempFolder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + (folder == "/" ? "" : "/") + FileNamePart(uniqueName);
}

void WriteMovieFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
    SaveResourceToFile("SWFMOVIE", "MOVIE", path);
}

void SaveResourceToFile(const std::string& name, const std::string& type,
                        const std::string& fileName) {
    const ResourceBytes resource = LocateResource(name, type);
    // Exclusive and without following links: a name planted in a shared folder between the
    // deletion above and this point cannot redirect the write.
    CreatedFile file(
        ::open(fileName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.descriptor() < 0)
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + SystemReason(errno));
    WriteResource(resource, name, type, file);
}

namespace {

ResourceBytes LocateResource(const std::string& name, const std::string& type) {
    ResourceBytes resource;
    resource.location = ProgramResources().location({type, name});
    if (!resource.location) resource.bytes = &FindResource(name, type);
    return resource;
}

void WriteResource(ResourceBytes resource, const std::string& name, const std::string& type,
                   CreatedFile& file) {
    // A resource that lies in the executable goes from file to file inside the kernel: the movie
    // is large, and every buffer touched for the first time costs page faults.
    const auto& location = resource.location;
    const std::vector<uint8_t>* bytes = resource.bytes;
    if (location) {
        switch (CopyFileRegion(location->descriptor, location->offset, location->size,
                               file.descriptor())) {
            case KernelCopyResult::Copied:
                break;
            case KernelCopyResult::Unsupported:
                bytes = &FindResource(name, type);
                break;
            case KernelCopyResult::Failed:
                throw EWriteError("Stream write error");
        }
    }
    if (bytes && !WriteAll(file.descriptor(), *bytes)) throw EWriteError("Stream write error");
    if (!file.close()) throw EWriteError("Stream write error");
}

}  // namespace
