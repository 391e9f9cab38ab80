#include "platform/heap_policy.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void fixHeapThresholds() {
#ifdef __GLIBC__
  constexpr int kOwnMappingBytes = 1 << 20;
  constexpr int kKeptAtTopBytes = 2 << 20;
  // Either setting alone would end the raising; both are given so that neither stays at a
  // default chosen for small programs.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptAtTopBytes);
#endif
}

}  // namespace platform
