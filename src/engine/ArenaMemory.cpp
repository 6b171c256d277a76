#include "engine/ArenaMemory.h"

#include <cstdlib>

// Sanitizer builds keep the heap, whose blocks the address checks cover.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSAR_ARENA_ON_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSAR_ARENA_ON_HEAP 1
#endif

#if defined(__linux__) && !defined(TESSAR_ARENA_ON_HEAP)
#define TESSAR_ARENA_IN_PAGES 1
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "engine/ParallelParts.h"
#endif
#if defined(TESSAR_ARENA_IN_PAGES) && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cdcl {

#if defined(TESSAR_ARENA_IN_PAGES)

void* reserveArenaMemory(size_t bytes) {
  void* region = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return region == MAP_FAILED ? nullptr : region;
}

void* resizeArenaMemory(void* region, size_t oldBytes, size_t newBytes) {
  if (region == nullptr) return reserveArenaMemory(newBytes);
  void* moved = mremap(region, oldBytes, newBytes, MREMAP_MAYMOVE);
  return moved == MAP_FAILED ? nullptr : moved;
}

void releaseArenaMemory(void* region, size_t bytes) {
  if (region != nullptr) munmap(region, bytes);
}

namespace {

// Applies `advice` to the whole pages inside [begin, begin + bytes). The
// system's work on each page (clearing it, or giving it back) is the cost,
// which for a large range is shared among a few threads: each part is a
// run of pages of its own, so the parts are independent.
void adviseInParts(void* begin, size_t bytes, int advice) {
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (uintptr_t(begin) + page - 1) & ~(page - 1);
  const uintptr_t last = (uintptr_t(begin) + bytes) & ~(page - 1);
  if (last <= first) return;
  const uintptr_t pages = (last - first) / page;
  // Systems without the advice refuse it: it is only a hint.
  auto advise = [advice](uintptr_t from, uintptr_t to) {
    (void)madvise(reinterpret_cast<void*>(from), to - from, advice);
  };
  constexpr uintptr_t minimumPartBytes = uintptr_t(8) << 20;
  constexpr int maximumParts = 4;
  int parts = int(std::min<uintptr_t>((last - first) / minimumPartBytes, uintptr_t(maximumParts)));
  if (parts > 1) parts = partsWorthRunning(parts);
  if (parts <= 1) {
    advise(first, last);
    return;
  }
  auto advisePart = [&](int part) {
    advise(first + pages * uintptr_t(part) / uintptr_t(parts) * page,
           first + pages * uintptr_t(part + 1) / uintptr_t(parts) * page);
  };
  runParts(parts, advisePart);
}

}  // namespace

void populateArenaMemory(void* begin, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  // Where refused, the pages arrive on first use.
  adviseInParts(begin, bytes, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

void discardArenaMemory(void* begin, size_t bytes) {
  if (begin != nullptr) adviseInParts(begin, bytes, MADV_DONTNEED);
}

bool arenaMemoryArrivesZeroed() { return true; }

void returnFreeHeapPages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

#else

void* reserveArenaMemory(size_t bytes) { return std::malloc(bytes); }

void* resizeArenaMemory(void* region, size_t, size_t newBytes) { return std::realloc(region, newBytes); }

void releaseArenaMemory(void* region, size_t) { std::free(region); }

void populateArenaMemory(void*, size_t) {}

void discardArenaMemory(void*, size_t) {}

bool arenaMemoryArrivesZeroed() { return false; }

void returnFreeHeapPages() {}

#endif

}  // namespace cdcl
