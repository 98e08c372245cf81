#include "MovieExtraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Exceptions.h"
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
    const std::vector<uint8_t>& bytes = FindResource(name, type);
    // Exclusive and without following links: a name planted in a shared folder between the
    // deletion above and this point cannot redirect the write.
    const int fd =
        ::open(fileName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + SystemReason(errno));
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            throw EWriteError("Stream write error");
        }
        written += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) throw EWriteError("Stream write error");
}
