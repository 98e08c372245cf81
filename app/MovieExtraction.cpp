#include "MovieExtraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    explicit CreatedFile(int descriptor) : descriptor_(descriptor) {}
    ~CreatedFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    CreatedFile(const CreatedFile&) = delete;
    CreatedFile& operator=(const CreatedFile&) = delete;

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

}  // namespace

void PrepareMovieFile() {
    MovieFileName = CreateUniqueTempFile(SystemTempFolder(), "vava");
    MovieFileName = MoviePathInTemp(MovieFileName);
    WriteMovieFile(MovieFileName);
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
    // A resource that lies in the executable goes from file to file inside the kernel: the movie
    // is large, and every buffer touched for the first time costs page faults.
    const auto location = ProgramResources().location({type, name});
    const std::vector<uint8_t>* bytes = location ? nullptr : &FindResource(name, type);
    // Exclusive and without following links: a name planted in a shared folder between the
    // deletion above and this point cannot redirect the write.
    CreatedFile file(
        ::open(fileName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.descriptor() < 0)
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + SystemReason(errno));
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
