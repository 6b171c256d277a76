// Watching the stored but unwatched input clauses in one pass.
//
// A large batch (a whole input) is counted first: every list then grows once,
// to its final length, and a second pass writes each entry straight to its
// list's next slot. The slots are kept in a table of four bytes per literal
// in place of the counts, so the second pass reads that small table rather
// than the 16-byte list headers; where the lists of both families are all
// empty (the input's first batch), the batch is counted and filled range by
// range instead (RangeFill), so that its entries stream rather than each
// going to a random place. A small batch is attached one clause at a time.
// Either way the lists come out exactly as attaching each clause on arrival
// leaves them. Written for speed.
#include <cstring>

#include "engine/ArenaMemory.h"
#include "engine/ParallelParts.h"
#include "engine/RangeFill.h"
#include "engine/Solver.h"

namespace cdcl {

namespace {

// A table of one 32-bit number per literal, zero at first. Its memory comes
// from the system in whole pages where it can, so the pages of literals that
// no entry touches (binary lists in an input without binary clauses) are
// never made present.
class LiteralTable {
 public:
  explicit LiteralTable(int literals) : bytes(size_t(literals > 0 ? literals : 1) * sizeof(uint32_t)) {
    table = static_cast<uint32_t*>(reserveArenaMemory(bytes));
    if (table == nullptr) throw OutOfMemoryException();
    if (!arenaMemoryArrivesZeroed()) std::memset(table, 0, bytes);
  }
  LiteralTable(const LiteralTable&) = delete;
  LiteralTable& operator=(const LiteralTable&) = delete;
  ~LiteralTable() { releaseArenaMemory(table, bytes); }
  uint32_t* begin() { return table; }

 private:
  size_t bytes;
  uint32_t* table;
};

// How far ahead the passes fetch: the table entries of a later clause, and
// a little less far ahead the places its entries go to.
constexpr int tableDistance = 16;
constexpr int entryDistance = 8;
// Staging goes over the clauses in this many parts at most, for batches of
// at least so many clauses.
constexpr int mostStagers = 4;
constexpr int clausesForStagers = 1 << 17;

}  // namespace

void Solver::attachInBulk() {
  const int first = attachedInputCount;
  const int end = clauses.size();
  // Counting needs a table per literal: only worth it for many clauses.
  if (int64_t(end - first) * 4 > int64_t(longWatches.literalCount()) && attachCounted(first, end)) {
    attachedInputCount = end;
    return;
  }
  attachedInputCount = end;
  auto familyOf = [this](const Clause& c) -> WatchFamily& { return c.size == 2 ? binaryWatches : longWatches; };
  for (int i = first; i < end; i++) {
    if (i + tableDistance < end) {
      const Clause& ahead = arena[clauses[i + tableDistance]];
      WatchFamily& family = familyOf(ahead);
      __builtin_prefetch(&family[negate(ahead[0])]);
      __builtin_prefetch(&family[negate(ahead[1])]);
    }
    if (i + entryDistance < end) {
      const Clause& ahead = arena[clauses[i + entryDistance]];
      WatchFamily& family = familyOf(ahead);
      __builtin_prefetch(family[negate(ahead[0])].end(), 1);
      __builtin_prefetch(family[negate(ahead[1])].end(), 1);
    }
    addWatches(arena[clauses[i]], clauses[i]);
  }
}

bool Solver::attachCounted(int first, int end) {
  const ClauseRef* const refs = clauses.begin();
  const uint32_t* const memory = arena.memory;
  // Both families have a list for every literal.
  LiteralTable longTable(longWatches.literalCount());
  LiteralTable binaryTable(binaryWatches.literalCount());
  uint32_t* const longCounts = longTable.begin();
  uint32_t* const binaryCounts = binaryTable.begin();
  WatchStore& longStore = longWatches.storeForFilling();
  WatchStore& binaryStore = binaryWatches.storeForFilling();

  // A family whose lists are all empty (the input's first batch) is filled
  // range by range (RangeFill): the clauses are counted by range and staged
  // in parts side by side.
  const int stagers = end - first >= clausesForStagers ? partsWorthRunning(mostStagers) : 1;
  auto partStart = [&](int p) { return first + int(int64_t(end - first) * p / stagers); };
  RangeFill longRanges, binaryRanges;
  longRanges.setUp(longWatches.literalCount(), 2 * uint64_t(end - first), stagers);
  binaryRanges.setUp(binaryWatches.literalCount(), 2 * uint64_t(end - first), stagers);
  ClauseRef partLastRefs[mostStagers] = {};
  auto countPart = [&](int p) {
    RangeFill::Counter longCounter = longRanges.counter(p);
    RangeFill::Counter binaryCounter = binaryRanges.counter(p);
    ClauseRef lastRef = 0;
    const int partEnd = partStart(p + 1);
    for (int i = partStart(p); i < partEnd; i++) {
      const ClauseRef ref = refs[i];
      if (ref > lastRef) lastRef = ref;
      const Clause& c = *reinterpret_cast<const Clause*>(memory + ref);
      RangeFill::Counter& counter = c.size == 2 ? binaryCounter : longCounter;
      counter.count(negate(c[0]));
      counter.count(negate(c[1]));
    }
    partLastRefs[p] = lastRef;
  };
  runParts(stagers, countPart);
  ClauseRef lastRef = 0;
  for (int p = 0; p < stagers; p++)
    if (partLastRefs[p] > lastRef) lastRef = partLastRefs[p];
  const bool stageLong = longRanges.plan(longStore, uint64_t(lastRef) + 1);
  const bool stageBinary = binaryRanges.plan(binaryStore, uint64_t(lastRef) + 1);
  const bool staged = (stageLong || longRanges.entries() == 0) && (stageBinary || binaryRanges.entries() == 0) &&
                      (!stageLong || longRanges.beginStaging(longStore)) &&
                      (!stageBinary || binaryRanges.beginStaging(binaryStore));
  if (!staged) return attachStraight(first, end, longCounts, binaryCounts);

  // The staging writes stream: no fetching ahead.
  auto stagePart = [&](int p) {
    RangeFill::Stager longStager = longRanges.stager(p);
    RangeFill::Stager binaryStager = binaryRanges.stager(p);
    const int partEnd = partStart(p + 1);
    for (int i = partStart(p); i < partEnd; i++) {
      const ClauseRef ref = refs[i];
      const Clause& c = *reinterpret_cast<const Clause*>(memory + ref);
      RangeFill::Stager& stager = c.size == 2 ? binaryStager : longStager;
      const Literal l0 = c[0];
      const Literal l1 = c[1];
      stager.stage(negate(l0), WatchEntry{ref, l1});
      stager.stage(negate(l1), WatchEntry{ref, l0});
    }
  };
  runParts(stagers, stagePart);
  // Every check comes before the first family's blocks are placed: from
  // there on nothing fails.
  size_t longSlotsNeeded = 0;
  size_t binarySlotsNeeded = 0;
  if (stageLong) {
    longRanges.countLiterals(longCounts);
    longSlotsNeeded = longStore.slotsForStagedFilling(longCounts);
    if (longSlotsNeeded > size_t(UINT32_MAX)) return false;
  }
  if (stageBinary) {
    binaryRanges.countLiterals(binaryCounts);
    binarySlotsNeeded = binaryStore.slotsForStagedFilling(binaryCounts);
    if (binarySlotsNeeded > size_t(UINT32_MAX)) return false;
  }
  if (stageLong) longStore.growForStagedFilling(longSlotsNeeded);
  if (stageBinary) binaryStore.growForStagedFilling(binarySlotsNeeded);
  for (bool binary : {false, true}) {
    if (!(binary ? stageBinary : stageLong)) continue;
    WatchStore& store = binary ? binaryStore : longStore;
    uint32_t* const slots = binary ? binaryCounts : longCounts;
    store.prepareStagedFilling(slots);
    (binary ? binaryRanges : longRanges).finish(store, slots);
    store.finishFilling(slots);
  }
  return true;
}

// Counting each literal's entries, then filling each entry straight to its
// slot.
bool Solver::attachStraight(int first, int end, uint32_t* longCounts, uint32_t* binaryCounts) {
  const ClauseRef* const refs = clauses.begin();
  const uint32_t* const memory = arena.memory;
  for (int i = first; i < end; i++) {
    if (i + tableDistance < end) {
      const Clause& ahead = arena[refs[i + tableDistance]];
      uint32_t* const counts = ahead.size == 2 ? binaryCounts : longCounts;
      __builtin_prefetch(&counts[negate(ahead[0])], 1);
      __builtin_prefetch(&counts[negate(ahead[1])], 1);
    }
    const Clause& c = *reinterpret_cast<const Clause*>(memory + refs[i]);
    uint32_t* const counts = c.size == 2 ? binaryCounts : longCounts;
    counts[negate(c[0])]++;
    counts[negate(c[1])]++;
  }

  // The counts become the slots where the entries go.
  WatchStore& longStore = longWatches.storeForFilling();
  WatchStore& binaryStore = binaryWatches.storeForFilling();
  if (!longStore.prepareFilling(longCounts)) return false;
  if (!binaryStore.prepareFilling(binaryCounts)) {
    longStore.finishFilling(longCounts);  // nothing written: the sizes stay
    return false;
  }
  uint32_t* const longSlots = longCounts;
  uint32_t* const binarySlots = binaryCounts;
  for (int i = first; i < end; i++) {
    if (i + tableDistance < end) {
      const Clause& ahead = arena[refs[i + tableDistance]];
      uint32_t* const slots = ahead.size == 2 ? binarySlots : longSlots;
      __builtin_prefetch(&slots[negate(ahead[0])]);
      __builtin_prefetch(&slots[negate(ahead[1])]);
    }
    if (i + entryDistance < end) {
      const Clause& ahead = arena[refs[i + entryDistance]];
      const bool binary = ahead.size == 2;
      const uint32_t* const slots = binary ? binarySlots : longSlots;
      const WatchStore& store = binary ? binaryStore : longStore;
      __builtin_prefetch(store.slotAddress(slots[negate(ahead[0])]), 1);
      __builtin_prefetch(store.slotAddress(slots[negate(ahead[1])]), 1);
    }
    const ClauseRef ref = refs[i];
    const Clause& c = *reinterpret_cast<const Clause*>(memory + ref);
    const bool binary = c.size == 2;
    uint32_t* const slots = binary ? binarySlots : longSlots;
    WatchStore& store = binary ? binaryStore : longStore;
    const Literal l0 = c[0];
    const Literal l1 = c[1];
    store.fill(slots[negate(l0)], WatchEntry{ref, l1});
    store.fill(slots[negate(l1)], WatchEntry{ref, l0});
  }
  longStore.finishFilling(longSlots);
  binaryStore.finishFilling(binarySlots);
  return true;
}

}  // namespace cdcl
