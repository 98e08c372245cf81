#pragma once
// Points in the shell's life that bench/run.sh times from outside. Built in only with
// -DSWFSHELL_BENCH=ON (bench/run.sh's own build); other builds ignore the variables below. Silent
// unless the environment asks for them, so a run pays one cached environment look-up per point:
//   SWFSHELL_PROBE=1          the first time a point is reached it prints
//                             "swfshell-probe POINT MICROSECONDS" (wall clock) to stderr
//   SWFSHELL_PROBE_EXIT=POINT the process ends at once after printing POINT, without cleaning up
//                             (the extracted movie stays behind: benchmarks use their own TEMP)
// Points: "create" and "created" around the form's creation handler (extraction and loading of
// the movie), "paint" after the first movie frame is drawn.
//   SWFSHELL_FULL_REDRAW=1   every change repaints the whole window on the window's thread, as
//                             before the component tracked what changed and painted on a thread
//                             of Qt's pool (for measuring the difference)
namespace probe {

void Reached(const char* point);
bool FullRedraw();

}  // namespace probe
