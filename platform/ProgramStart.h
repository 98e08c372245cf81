#pragma once
// Starting the programs a movie asks for. A command line names one program and its arguments; it
// is split into words here and never given to a shell, so its text cannot run anything beyond
// the program it names.
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Splits a command line into words with the quoting rules of a POSIX shell: blanks separate
// words; single quotes keep everything literally; double quotes keep everything but a backslash
// before $ ` " \ or a newline; a backslash outside quotes keeps the next character (and drops a
// backslash-newline). Nothing is expanded. An unclosed quote gives no words at all.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line);

// The file a program name leads to: a name with a slash is a path as it stands; a bare name is
// looked for in the folder of this program's own executable, then along PATH.
std::optional<std::string> FindProgram(const std::string& name);

// Starts the program a command line names, up to its first zero character, in the locale's
// encoding. The program runs on its own: in a session of its own, reading from /dev/null, never
// waited for and never left behind as a zombie. A program that cannot be started reports nothing.
void StartProgram(const QString& commandLine);
