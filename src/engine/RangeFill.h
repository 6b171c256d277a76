// Filling the lists of an empty watch region range by range.
//
// Writing each entry straight to its list's slot (WatchStore::fill) sends
// every write of a large input to a random place in a region far larger
// than the caches, and each one waits for its cache line; so does counting
// the entries of each literal first. Here the literals are split into
// ranges of consecutive literals, and the clauses are counted by range
// only. Their entries are then staged in clause order at the start of the
// region, range after range, one slot after the other, so that the writes
// stream. The staged entries of each range give the counts of its
// literals, within memory the size of a cache, and the blocks are placed
// as usual (WatchStore::prepareStagedFilling). Each range is then laid out
// on its own: its staged entries copied aside, its blocks written afresh
// and the entries placed from the copy. The lists come out exactly as
// counting and filling each entry straight to its slot leaves them, the
// region's bytes included.
//
// A range's blocks start at or after its staged entries (the blocks of the
// ranges below take at least as many slots as their entries), but may
// cover the staged entries of ranges above it. The ranges are therefore
// laid out from the last one down, on a few threads, each range's blocks
// written only once every range above whose staged entries they cover has
// copied its entries aside.
//
// Counting and staging go over the clauses in parts side by side, each part
// staging behind the parts before it. A staged entry is one 64-bit word:
// the clause reference, the guard and the literal's place in its range,
// each in as many bits as the batch needs.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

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

  // Counts the entries of one part by range; the parts may count side by
  // side.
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

  // After counting, with clause references below `refLimit`: false where
  // staging does not apply (a store that is not empty, no entries, a word
  // too narrow, or a range too large to copy).
  bool plan(const WatchStore& store, uint64_t refLimit);
  // Makes room for the staged entries at the start of the store's region,
  // and for the copies. False, with nothing staged, where memory is short.
  bool beginStaging(WatchStore& store);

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

  // After staging: adds the entries of each literal to `added`.
  void countLiterals(uint32_t* added) const;
  // After WatchStore::prepareStagedFilling turned the counts into slots:
  // lays every range out, advancing the slots as WatchStore::fill does.
  void finish(WatchStore& store, uint32_t* slots);

 private:
  struct Range {
    uint32_t staged;  // the slot of its first staged entry
    uint32_t start;   // the first slot of its blocks
    uint32_t end;     // one past their last
    uint32_t entries;
  };
  // The first literal of range r (of the end, for r == rangeCount).
  int firstLiteral(int r) const {
    const int64_t first = int64_t(r) << rangeShift;
    return first < literals ? int(first) : literals;
  }
  void layOut(WatchStore& store, uint32_t* slots, WatchEntry* copy);

  int literals = 0;
  int rangeShift = 0;
  int rangeCount = 0;
  int stagers = 1;
  uint32_t placeMask = 0;
  int refBits = 0;
  int placeShift = 0;
  uint64_t refMask = 0;
  uint64_t guardMask = 0;
  uint64_t total = 0;
  Vector<uint32_t> counts;  // per part and range, the entries counted
  Vector<Range> ranges;
  Vector<uint32_t> next;  // per part and range, the slot its next staged entry takes
  WatchEntry* region = nullptr;

  // Laying out: the ranges go from the last down to the threads as they
  // ask, and each marks its entries copied aside.
  Vector<WatchEntry*> copies;  // one per thread, room for the largest range
  size_t copyBytes = 0;
  std::unique_ptr<std::atomic<bool>[]> copied;
  std::atomic<int> nextRange{0};
};

}  // namespace cdcl
