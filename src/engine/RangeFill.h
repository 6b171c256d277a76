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

  // Plans the ranges for the entries that `added` counts per literal
  // (before WatchStore::prepareFilling), with clause references below
  // `refLimit`. False where staging does not apply: a store that is not
  // empty, no entries, a word too narrow, or a range too large to copy.
  bool plan(const WatchStore& store, const uint32_t* added, uint64_t refLimit);
  // After prepareFilling turned the counts into slots: the staging points.
  // False, with nothing staged yet, where the copies get no memory; the
  // entries are then filled straight.
  bool begin(WatchStore& store, const uint32_t* slots);
  // Written for speed: one store to the range's next staging slot.
  void stage(Literal watched, const WatchEntry& entry) {
    const uint64_t word = uint64_t(entry.ref) | uint64_t(uint32_t(entry.guard)) << refBits |
                          uint64_t(uint32_t(watched) & placeMask) << placeShift;
    std::memcpy(region + next[uint32_t(watched) >> rangeShift]++, &word, sizeof(word));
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

  int literals = 0;
  int rangeShift = 0;
  uint32_t placeMask = 0;
  int refBits = 0;
  int placeShift = 0;
  uint64_t refMask = 0;
  uint64_t guardMask = 0;
  Vector<Range> ranges;
  Vector<uint32_t> next;  // per range, the slot its next staged entry takes
  Vector<Part> parts;
  WatchEntry* region = nullptr;
};

}  // namespace cdcl
