#pragma once
// How much freed memory the heap keeps at its top instead of handing it back to the system.
//
// By default the C library gives freed memory at the heap's top back at once. A script building a
// long string a piece at a time frees a block and takes a slightly larger one at every step, so
// each step moved the block's pages to the kernel and back: 20,000 appends up to 200 KB took 2 s
// instead of 30 ms. Keeping 16 MiB at the top ends that churn; untouched padding costs address
// space only.
#include <malloc.h>

inline void KeepHeapTopForReuse() {
    mallopt(M_TOP_PAD, 16 << 20);
}
