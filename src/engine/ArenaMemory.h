// The clause arena's memory. Learnt clauses make the arena grow and shrink
// all through a run; from the general heap every growth would leave the old
// block behind as a hole that the larger arena cannot reuse, and the
// process would keep those pages. The arena therefore takes its memory from
// the system in whole pages: growing moves pages instead of copying, freeing
// gives them back, and reserved room that was never written costs nothing.
// Elsewhere than Linux, and in sanitizer builds, the general heap serves.
#pragma once

#include <cstddef>

namespace cdcl {

// Each returns nullptr on failure; `bytes` may be zero only for release.
void* reserveArenaMemory(size_t bytes);
void* resizeArenaMemory(void* region, size_t oldBytes, size_t newBytes);
void releaseArenaMemory(void* region, size_t bytes);
// Makes the whole pages inside [begin, begin + bytes) of a region present
// and writable in one call, where the system can: cheaper than a fault per
// page for memory about to be written in full. A large range is shared
// among a few threads (engine/ParallelParts.h). Only a hint: nothing fails.
void populateArenaMemory(void* begin, size_t bytes);
// Gives the whole pages inside [begin, begin + bytes) back to the system
// now, sharing the work among a few threads for a large range; the memory
// stays reserved and reads as zeros. For a process about to end, whose
// teardown would give them back on one thread. Nothing fails.
void discardArenaMemory(void* begin, size_t bytes);
// True where fresh memory and the room added by a resize arrive zeroed
// (pages from the system); false where the general heap serves.
bool arenaMemoryArrivesZeroed();
// Gives the whole free pages inside the general heap back to the system
// (where the C library can), so that memory just freed by many small blocks
// is not counted again when a large copy is made next.
void returnFreeHeapPages();

}  // namespace cdcl
