// Filling the lists of an empty watch region range by range.
//
// Writing each entry straight to its list's slot (WatchStore::fill) sends
// every write of a large input to a random place in a region far larger
// than the caches, and each one waits for its cache line. Here the literals
// are split into ranges of consecutive literals, and the lists of a range
// take consecutive blocks of the region. The entries are first staged in
// clause order at the start of their range's blocks, one slot after the
// other, so that the writes stream; each range is then laid out on its own
// (ranges on a few threads): its staged entries are copied aside, its
// blocks written afresh, and the entries placed from the copy, all within
// memory the size of a cache. The lists come out exactly as filling each
// entry straight to its slot leaves them, the region's bytes included.
//
// Counting and staging go over the clauses in parts side by side, each part
// with staging points of its own behind those of the parts before it.
// A staged entry is one 64-bit word: the clause reference, the guard and the
// literal's place in its range, each in as many bits as the batch needs.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/Types.h"
#include "engine/Vector.h"
#include "engine/WatchStore.h"

namespace cdcl {

class RangeFill {
 public:
  RangeFill() = default;
  RangeFill(const RangeFill&) = delete;
  RangeFill& operator=(const RangeFill&) = delete;
  ~RangeFill();

  // The ranges for `literals` lists about to gain at most `entryBound`
  // entries, counted and staged in `stagers` parts of the clauses (in
  // clause order: part 0 first).
  void setUp(int literals, uint64_t entryBound, int stagers);
  // Counts the entries of one part by range, beside the per-literal counts.
  class Counter {
   public:
    void count(Literal watched) { perRange[uint32_t(watched) >> rangeShift]++; }

   private:
    friend class RangeFill;
    uint32_t* perRange = nullptr;
    int rangeShift = 0;
  };
  Counter counter(int part) {
    Counter counter;
    counter.perRange = counts.begin() + part * rangeCount;
    counter.rangeShift = rangeShift;
    return counter;
  }
  uint64_t entries() const;
  // Before WatchStore::prepareFilling, with clause references below
  // `refLimit`: false where staging does not apply (a store that is not
  // empty, no entries, a word too narrow, or a range too large to copy).
  bool plan(const WatchStore& store, uint64_t refLimit);
  // After prepareFilling turned the counts into slots: the staging points.
  // False, with nothing staged yet, where the copies get no memory; the
  // entries are then filled straight.
  bool begin(WatchStore& store, const uint32_t* slots);

  // Stages the entries of one part; the parts may stage side by side.
  class Stager {
   public:
    // Written for speed: one store to the range's next staging slot.
    void stage(Literal watched, const WatchEntry& entry) {
      const uint64_t word = uint64_t(entry.ref) | uint64_t(uint32_t(entry.guard)) << refBits |
                            uint64_t(uint32_t(watched) & placeMask) << placeShift;
      std::memcpy(region + next[uint32_t(watched) >> rangeShift]++, &word, sizeof(word));
    }

   private:
    friend class RangeFill;
    Stager() = default;
    WatchEntry* region = nullptr;
    uint32_t* next = nullptr;
    int rangeShift = 0;
    uint32_t placeMask = 0;
    int refBits = 0;
    int placeShift = 0;
  };
  Stager stager(int part) {
    Stager stager;
    stager.region = region;
    stager.next = next.empty() ? nullptr : next.begin() + part * rangeCount;
    stager.rangeShift = rangeShift;
    stager.placeMask = placeMask;
    stager.refBits = refBits;
    stager.placeShift = placeShift;
    return stager;
  }

  // Lays every range out, advancing the slots as WatchStore::fill does.
  void finish(WatchStore& store, uint32_t* slots);

 private:
  struct Range {
    uint32_t start;  // the first slot of the range's blocks
    uint32_t end;    // one past its last
    uint32_t entries;
  };
  struct Part {
    int firstRange;
    int endRange;
    WatchEntry* copy;  // room for the entries of the part's largest range
    size_t copyBytes;
  };
  void layOut(WatchStore& store, uint32_t* slots, const Part& part) const;
  // The first literal of range r (of the end, for r == rangeCount).
  int firstLiteral(int r) const {
    const int64_t first = int64_t(r) << rangeShift;
    return first < literals ? int(first) : literals;
  }

  int literals = 0;
  int rangeShift = 0;
  int rangeCount = 0;
  int stagers = 1;
  uint32_t placeMask = 0;
  int refBits = 0;
  int placeShift = 0;
  uint64_t refMask = 0;
  uint64_t guardMask = 0;
  Vector<uint32_t> counts;  // per part and range, the entries counted
  Vector<Range> ranges;
  Vector<uint32_t> next;  // per part and range, the slot its next staged entry takes
  Vector<Part> parts;
  WatchEntry* region = nullptr;
};

}  // namespace cdcl
