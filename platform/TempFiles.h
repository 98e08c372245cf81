#pragma once
// The system's temporary folder and fresh, uniquely named files in it.
#include <functional>
#include <string>

// The first non-empty of TMP, TEMP and TMPDIR, else /tmp. No trailing slash.
std::string SystemTempFolder();

// Decides whether a freshly created name is kept; false lets the search go on with the next one.
using TempNameCheck = std::function<bool(const std::string& path)>;

// A number to start the search for a free name at, different from run to run.
unsigned FreshTempNumber();

// Creates a fresh empty file named <first three characters of prefix><1-4 hex digits>.TMP in
// `folder` (exclusively, mode 0600) and returns its full path; an empty string when none could be
// made. The search starts at `firstNumber` and walks the 16-bit range. When `keep` is given it is
// asked about each file made; a file it declines is removed again and the search goes on.
std::string CreateUniqueTempFile(const std::string& folder, const std::string& prefix,
                                 const TempNameCheck& keep = {},
                                 unsigned firstNumber = FreshTempNumber());

// The variable's value, or an empty string when it is not set.
std::string EnvironmentVariable(const char* name);
