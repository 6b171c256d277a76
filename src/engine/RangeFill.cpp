#include "engine/RangeFill.h"

#include "engine/ArenaMemory.h"
#include "engine/ParallelParts.h"

namespace cdcl {

namespace {

// About this many entries per range: a range's copy (8 bytes an entry) and
// its blocks then fit in one core's cache together.
constexpr uint64_t entriesPerRange = 1u << 14;
// A range with more entries (a few literals that very many clauses watch)
// would need a copy too large to be worth it: such batches are filled
// straight.
constexpr uint64_t largestRange = 1u << 21;
// Batches with fewer entries are laid out on the calling thread alone.
constexpr uint64_t entriesForParts = 1u << 18;
constexpr int mostParts = 4;

// The bits needed to write every number up to x.
int bitsFor(uint64_t x) { return x == 0 ? 0 : 64 - __builtin_clzll(x); }

}  // namespace

RangeFill::~RangeFill() {
  for (const Part& part : parts) releaseArenaMemory(part.copy, part.copyBytes);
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
  uint64_t total = 0;
  for (uint32_t n : counts) total += n;
  return total;
}

bool RangeFill::plan(const WatchStore& store, uint64_t refLimit) {
  if (store.slotsInUse() != 0 || refLimit == 0 || store.literalCount() != literals || entries() == 0) return false;
  refBits = bitsFor(refLimit - 1);
  const int guardBits = bitsFor(uint64_t(literals - 1));
  placeShift = refBits + guardBits;
  if (placeShift + rangeShift > 64) return false;
  refMask = (uint64_t(1) << refBits) - 1;
  guardMask = (uint64_t(1) << guardBits) - 1;
  ranges.clear();
  ranges.growTo(rangeCount);
  for (int r = 0; r < rangeCount; r++) {
    uint64_t entries = 0;
    for (int p = 0; p < stagers; p++) entries += counts[p * rangeCount + r];
    if (entries > largestRange) return false;
    ranges[r] = Range{0, 0, uint32_t(entries)};
  }
  return true;
}

bool RangeFill::begin(WatchStore& store, const uint32_t* slots) {
  region = store.regionForFilling();
  next.clear();
  next.growTo(rangeCount * stagers);
  // The blocks lie in literal order: a range's blocks start at the header
  // of its first list and end where the next range's start. Each part
  // stages behind the parts before it.
  int previous = -1;
  for (int r = 0; r < rangeCount; r++) {
    if (ranges[r].entries == 0) continue;
    int l = firstLiteral(r);
    while (slots[l] == 0) l++;
    ranges[r].start = slots[l] - 1;
    if (previous >= 0) ranges[previous].end = ranges[r].start;
    previous = r;
    uint32_t point = ranges[r].start;
    for (int p = 0; p < stagers; p++) {
      next[p * rangeCount + r] = point;
      point += counts[p * rangeCount + r];
    }
  }
  ranges[previous].end = uint32_t(store.slotsInUse());

  uint64_t total = 0;
  for (const Range& range : ranges) total += range.entries;
  const int partCount = total >= entriesForParts ? partsWorthRunning(mostParts) : 1;
  // Parts of about equal entries, each a run of ranges.
  parts.clear();
  uint64_t reached = 0;
  int r = 0;
  for (int p = 0; p < partCount && r < rangeCount; p++) {
    Part part{r, r, nullptr, 0};
    uint32_t largest = 0;
    const uint64_t goal = total * uint64_t(p + 1) / uint64_t(partCount);
    while (r < rangeCount && (reached < goal || p == partCount - 1)) {
      reached += ranges[r].entries;
      if (ranges[r].entries > largest) largest = ranges[r].entries;
      r++;
    }
    part.endRange = r;
    part.copyBytes = size_t(largest > 0 ? largest : 1) * sizeof(WatchEntry);
    part.copy = static_cast<WatchEntry*>(reserveArenaMemory(part.copyBytes));
    parts.push(part);
    if (part.copy == nullptr) return false;
  }
  return true;
}

void RangeFill::finish(WatchStore& store, uint32_t* slots) {
  auto layOutPart = [&](int p) { layOut(store, slots, parts[p]); };
  runParts(parts.size(), layOutPart);
}

// Written for speed: the copy, the blocks and the range's slots are all in
// cache while the entries are placed.
void RangeFill::layOut(WatchStore& store, uint32_t* slots, const Part& part) const {
  for (int r = part.firstRange; r < part.endRange; r++) {
    const Range& range = ranges[r];
    if (range.entries == 0) continue;
    std::memcpy(static_cast<void*>(part.copy), region + range.start, size_t(range.entries) * sizeof(WatchEntry));
    const int from = firstLiteral(r);
    store.resetBlocks(from, firstLiteral(r + 1), range.start, range.end);
    uint32_t* const rangeSlots = slots + from;
    for (uint32_t k = 0; k < range.entries; k++) {
      uint64_t word;
      std::memcpy(&word, &part.copy[k], sizeof(word));
      const WatchEntry entry{ClauseRef(word & refMask), Literal((word >> refBits) & guardMask)};
      region[rangeSlots[word >> placeShift]++] = entry;
    }
  }
}

}  // namespace cdcl
