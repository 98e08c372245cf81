#pragma once
// The system's temporary folder and fresh, uniquely named files in it.
#include <string>

// The first non-empty of TMP, TEMP and TMPDIR, else /tmp. No trailing slash.
std::string SystemTempFolder();

// Creates a fresh empty file named <first three characters of prefix><1-4 hex digits>.TMP in
// `folder` (exclusively, mode 0600) and returns its full path; an empty string when none could be
// made.
std::string CreateUniqueTempFile(const std::string& folder, const std::string& prefix);

// The variable's value, or an empty string when it is not set.
std::string EnvironmentVariable(const char* name);
