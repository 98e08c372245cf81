// A program for the program-start tests. It writes how it was started into the file "record" in
// the folder named by SWFSHELL_RECORD_DIR: its process id, its session id, what its standard input
// is, its own executable, then its arguments after the program name; every field ends with a zero
// byte. The file appears whole (written aside, then renamed), so a test can wait for it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* dir = std::getenv("SWFSHELL_RECORD_DIR");
    if (!dir) return 1;
    const std::filesystem::path folder(dir);
    std::error_code error;
    const std::string input = std::filesystem::read_symlink("/proc/self/fd/0", error).string();
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe", error).string();
    {
        std::ofstream out(folder / "record.part", std::ios::binary);
        const auto field = [&out](const std::string& text) { out << text << '\0'; };
        field(std::to_string(::getpid()));
        field(std::to_string(::getsid(0)));
        field(input);
        field(exe);
        for (int i = 1; i < argc; ++i) field(argv[i]);
        if (!out.flush()) return 1;
    }
    std::filesystem::rename(folder / "record.part", folder / "record", error);
    return error ? 1 : 0;
}
