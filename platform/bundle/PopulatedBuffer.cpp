#include "PopulatedBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace bundle {

void ReservePopulated(std::vector<uint8_t>& bytes, size_t size) {
    bytes.reserve(size);
#ifdef MADV_POPULATE_WRITE
    // Only a hint: where it is not known the pages arrive one fault at a time, as always.
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(bytes.data());
    const uintptr_t begin = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + bytes.capacity()) & ~(page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

void ResizePopulated(std::vector<uint8_t>& bytes, size_t size) {
    ReservePopulated(bytes, size);
    bytes.resize(size);
}

}  // namespace bundle
