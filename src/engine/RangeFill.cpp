#include "engine/RangeFill.h"

#include <sched.h>

#include <new>

#include "engine/ArenaMemory.h"
#include "engine/ParallelParts.h"

namespace cdcl {

namespace {

// About this many entries per range: a range's copy (8 bytes an entry) and
// its blocks then fit in one core's cache together.
constexpr uint64_t entriesPerRange = 1u << 14;
// A range with more entries (a few literals that very many clauses watch)
// would need copies too large to be worth it: such batches are filled
// straight.
constexpr uint64_t largestRange = 1u << 20;
// Batches with fewer entries are counted and laid out on the calling thread
// alone.
constexpr uint64_t entriesForParts = 1u << 18;
constexpr int mostParts = 4;

// The bits needed to write every number up to x.
int bitsFor(uint64_t x) { return x == 0 ? 0 : 64 - __builtin_clzll(x); }

}  // namespace

RangeFill::~RangeFill() {
  for (WatchEntry* copy : copies) releaseArenaMemory(copy, copyBytes);
}

void RangeFill::setUp(int literalCount, uint64_t entryBound, int stagerCount) {
  literals = literalCount > 0 ? literalCount : 1;
  stagers = stagerCount > 0 ? stagerCount : 1;
  const uint64_t wantedRanges = entryBound / entriesPerRange > 0 ? entryBound / entriesPerRange : 1;
  rangeShift = 0;
  while ((uint64_t(literals - 1) >> rangeShift) + 1 > wantedRanges) rangeShift++;
  placeMask = uint32_t((uint64_t(1) << rangeShift) - 1);
  rangeCount = int((uint64_t(literals - 1) >> rangeShift) + 1);
  counts.clear();
  counts.growTo(rangeCount * stagers, 0);
}

uint64_t RangeFill::entries() const {
  uint64_t sum = 0;
  for (uint32_t n : counts) sum += n;
  return sum;
}

bool RangeFill::plan(const WatchStore& store, uint64_t refLimit) {
  if (store.slotsInUse() != 0 || refLimit == 0 || store.literalCount() != literals) return false;
  total = entries();
  if (total == 0 || total > uint64_t(UINT32_MAX)) return false;
  refBits = bitsFor(refLimit - 1);
  const int guardBits = bitsFor(uint64_t(literals - 1));
  placeShift = refBits + guardBits;
  if (placeShift + rangeShift > 64) return false;
  refMask = (uint64_t(1) << refBits) - 1;
  guardMask = (uint64_t(1) << guardBits) - 1;
  ranges.clear();
  ranges.growTo(rangeCount);
  uint32_t staged = 0;
  for (int r = 0; r < rangeCount; r++) {
    uint64_t entries = 0;
    for (int p = 0; p < stagers; p++) entries += counts[p * rangeCount + r];
    if (entries > largestRange) return false;
    ranges[r] = Range{staged, 0, 0, uint32_t(entries)};
    staged += uint32_t(entries);
  }
  return true;
}

bool RangeFill::beginStaging(WatchStore& store) {
  // The copies and the marks first: once the blocks are placed nothing may
  // fail.
  uint32_t largest = 1;
  for (const Range& range : ranges)
    if (range.entries > largest) largest = range.entries;
  const int threads = total >= entriesForParts ? partsWorthRunning(mostParts) : 1;
  copyBytes = size_t(largest) * sizeof(WatchEntry);
  for (int t = 0; t < threads; t++) {
    WatchEntry* const copy = static_cast<WatchEntry*>(reserveArenaMemory(copyBytes));
    if (copy == nullptr) return false;
    copies.push(copy);
  }
  copied.reset(new (std::nothrow) std::atomic<bool>[size_t(rangeCount)]);
  if (!copied) return false;
  next.clear();
  next.growTo(rangeCount * stagers);
  for (int r = 0; r < rangeCount; r++) {
    uint32_t point = ranges[r].staged;
    for (int p = 0; p < stagers; p++) {
      next[p * rangeCount + r] = point;
      point += counts[p * rangeCount + r];
    }
  }
  region = store.stagingRoom(total);
  return true;
}

void RangeFill::countLiterals(uint32_t* added) const {
  // Each part a run of ranges: its counts are its own.
  const int parts = int(copies.size());
  auto countPart = [&](int p) {
    const int from = int(int64_t(rangeCount) * p / parts);
    const int to = int(int64_t(rangeCount) * (p + 1) / parts);
    for (int r = from; r < to; r++) {
      uint32_t* const rangeCounts = added + firstLiteral(r);
      const WatchEntry* const staged = region + ranges[r].staged;
      for (uint32_t k = 0; k < ranges[r].entries; k++) {
        uint64_t word;
        std::memcpy(&word, &staged[k], sizeof(word));
        rangeCounts[word >> placeShift]++;
      }
    }
  };
  runParts(parts, countPart);
}

void RangeFill::finish(WatchStore& store, uint32_t* slots) {
  region = store.regionForFilling();  // placing the blocks may have moved it
  // The blocks lie in literal order: a range's blocks start at the header
  // of its first list and end where the next range's start.
  int previous = -1;
  for (int r = 0; r < rangeCount; r++) {
    copied[size_t(r)].store(false, std::memory_order_relaxed);
    if (ranges[r].entries == 0) continue;
    int l = firstLiteral(r);
    while (slots[l] == 0) l++;
    ranges[r].start = slots[l] - 1;
    if (previous >= 0) ranges[previous].end = ranges[r].start;
    previous = r;
  }
  ranges[previous].end = uint32_t(store.slotsInUse());
  nextRange.store(rangeCount - 1, std::memory_order_relaxed);
  auto layOutPart = [&](int t) { layOut(store, slots, copies[t]); };
  runParts(copies.size(), layOutPart);
}

// Written for speed: the copy, the blocks and the range's slots are all in
// cache while the entries are placed.
void RangeFill::layOut(WatchStore& store, uint32_t* slots, WatchEntry* copy) {
  for (;;) {
    const int r = nextRange.fetch_sub(1, std::memory_order_relaxed);
    if (r < 0) return;
    const Range& range = ranges[r];
    if (range.entries > 0)
      std::memcpy(static_cast<void*>(copy), region + range.staged, size_t(range.entries) * sizeof(WatchEntry));
    copied[size_t(r)].store(true, std::memory_order_release);
    if (range.entries == 0) continue;
    // The ranges above were handed out before this one, and each copies
    // its entries aside first thing: the wait is short.
    for (int k = r + 1; k < rangeCount && ranges[k].staged < range.end; k++)
      while (!copied[size_t(k)].load(std::memory_order_acquire)) sched_yield();
    const int from = firstLiteral(r);
    store.resetBlocks(from, firstLiteral(r + 1), range.start, range.end);
    uint32_t* const rangeSlots = slots + from;
    for (uint32_t k = 0; k < range.entries; k++) {
      uint64_t word;
      std::memcpy(&word, &copy[k], sizeof(word));
      const WatchEntry entry{ClauseRef(word & refMask), Literal((word >> refBits) & guardMask)};
      region[rangeSlots[word >> placeShift]++] = entry;
    }
  }
}

}  // namespace cdcl
