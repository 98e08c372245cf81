#pragma once
// Writes the movie the program carries into a fresh file in the temporary folder.
#include <string>

#include "TempFiles.h"

// The full path of the extracted movie file; empty until the start-up sequence prepares it.
extern std::string MovieFileName;

// Chooses MovieFileName and writes the movie resource into it. The name is one that was free both
// in the system's temporary folder and in TEMP; the search for it starts at `firstNumber`.
void PrepareMovieFile(unsigned firstNumber = FreshTempNumber());

// The movie's path: the folder named by TEMP (the system's temporary folder when TEMP is unset or
// empty) and the file name of `uniqueName`.
std::string MoviePathInTemp(const std::string& uniqueName);
// Removes a file (not a folder) at `path`, then writes the movie resource there.
void WriteMovieFile(const std::string& path);

// Writes the program's resource `name` of type `type` into `fileName`, which must not exist yet.
void SaveResourceToFile(const std::string& name, const std::string& type,
                        const std::string& fileName);
