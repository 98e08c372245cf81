#pragma once
// What swfpng --info prints: the header of a movie and how many tags of each kind it holds.
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "model/MovieFile.h"

namespace swfpng {

struct MovieInfo {
    swf::MovieFile header;  // without its body
    size_t fileSize = 0;
    bool newerScripts = false;  // scripts for the second machine: this player does not run them
    std::map<std::string, int> tags;  // by tag name, sprites' own tags included
    std::string damage;               // why reading stopped early; empty for a whole file
};

// Reads the movie in `file`. Throws swf::MovieError when it is no movie at all; damage further
// on is reported in `damage`.
MovieInfo describeMovie(std::span<const uint8_t> file);

std::string infoText(const MovieInfo& info, const std::string& path);
std::string infoJson(const MovieInfo& info, const std::string& path);

}  // namespace swfpng
