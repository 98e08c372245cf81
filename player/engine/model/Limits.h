#pragma once
// What one movie may cost. A player must survive any bytes: each limit below bounds the memory or
// time a movie can ask for, set well above what real movies of this format need, and each refusal
// names the limit it hit. tests/fuzz/README.md lists them with the hostile movies that try them.
#include <cstddef>
#include <cstdint>

namespace swf::limits {

// The movie after decompression; a header declaring more is believed up to here. Real movies
// stay well under 20 MiB.
inline constexpr uint32_t kMovieBytes = 64u << 20;

// One decoded bitmap: a side, and its premultiplied 32-bit pixels (4096 x 4096). The authoring
// tools of the format's era stop at 2880 pixels a side.
inline constexpr int kBitmapSide = 8192;
inline constexpr size_t kBitmapBytes = size_t{64} << 20;
// All decoded bitmaps of a movie together: 64 million pixels, some 80 full-screen images.
inline constexpr size_t kMovieBitmapBytes = size_t{256} << 20;

// Frames, display-list tags, frame scripts, labels and other control tags of all timelines
// together (a long animation has a few hundred thousand).
inline constexpr size_t kTimelineRecords = 1'000'000;

// Edges of one shape, glyph or morph shape (a detailed tracing has tens of thousands), and of
// all of a movie's outlines together (a font of every CJK character has a few hundred thousand).
inline constexpr size_t kShapeEdges = 200'000;
inline constexpr size_t kMovieEdges = 2'000'000;

// Glyphs of one static text (a record can ask for more than the tag has bytes), and the outline
// points they add up to when laid out. A page of text has a few thousand glyphs of a few dozen
// points each; the limits leave room for a dense one of a detailed font.
inline constexpr size_t kTextGlyphs = 65'536;
inline constexpr size_t kTextOutlinePoints = 4'000'000;

// Frame scripts queued at once: each goto queues its frame's scripts to run after the script that
// jumped, so a loop of jumps between scripted frames would queue without end. A frame of a real
// movie queues a handful.
inline constexpr size_t kQueuedScripts = 65'536;

// Display objects alive at once on the stage, and how deep timelines may sit in each other.
inline constexpr size_t kDisplayObjects = 200'000;
inline constexpr int kNesting = 64;

}  // namespace swf::limits
