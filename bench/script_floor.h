#pragma once
// The algorithms of bench/scripts/Bench.hx in C++, the floor of the script rows. Built at -O2
// in a file of its own, called through a function boundary so nothing folds them away.
#include <cstdint>

namespace script_floor {

int fib(int n);
double numeric(int n);
double sort(int n);
int strings(int n);
double fields(int n);

}  // namespace script_floor
