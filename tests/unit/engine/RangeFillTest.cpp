// Filling an empty region range by range, the entries counted and staged in
// parts, leaves it exactly as counting and filling each entry straight to
// its slot does: the same counts, the same lists in the same blocks, the
// same slots reached, and (where fresh memory arrives zeroed) the same
// bytes, headers and spare room included. Batches of one range and of many,
// laid out on threads and on the caller, with literals no entry touches,
// whole empty ranges, lists far longer than the rest, and blocks far wider
// than the entries staged below them.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "engine/ArenaMemory.h"
#include "engine/ParallelParts.h"
#include "engine/RangeFill.h"
#include "engine/WatchStore.h"

namespace {

using namespace cdcl;

struct Staged {
  Literal watched;
  WatchEntry entry;
};

struct FillCase {
  const char* name;
  int literals;
  int entries;
  int usedEvery;   // only every usedEvery-th literal is watched
  int hotPercent;  // entries that go to one of three literals
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

std::vector<Staged> randomEntries(const FillCase& c, uint32_t seed) {
  std::mt19937 rng(seed);
  const int watchable = (c.literals + c.usedEvery - 1) / c.usedEvery;
  std::vector<Staged> entries;
  ClauseRef ref = 0;
  for (int i = 0; i < c.entries; i++) {
    Literal watched;
    if (int(rng() % 100) < c.hotPercent)
      watched = Literal(rng() % 3) * c.usedEvery;
    else
      watched = Literal(rng() % uint32_t(watchable)) * c.usedEvery;
    ref += 1 + rng() % 9;
    entries.push_back(Staged{watched, WatchEntry{ref, Literal(rng() % uint32_t(c.literals))}});
  }
  return entries;
}

std::vector<uint32_t> countsOf(const std::vector<Staged>& entries, int literals) {
  std::vector<uint32_t> counts(size_t(literals), 0);
  for (const Staged& s : entries) counts[size_t(s.watched)]++;
  return counts;
}

class EngineRangeFill : public testing::TestWithParam<FillCase> {};

TEST_P(EngineRangeFill, RegionEqualsFillingEachEntryStraight) {
  const FillCase& c = GetParam();
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(testing::Message() << "threads refused: " << refuse);
    refusePartThreadsForTesting(refuse);
    const std::vector<Staged> entries = randomEntries(c, 11);
    WatchStore straight, ranged;
    straight.extendTo(c.literals);
    ranged.extendTo(c.literals);
    std::vector<uint32_t> straightSlots = countsOf(entries, c.literals);
    ASSERT_TRUE(straight.prepareFilling(straightSlots.data()));
    for (const Staged& s : entries) straight.fill(straightSlots[size_t(s.watched)], s.entry);

    // Counted and staged in three parts of the entries, the last part first.
    constexpr int stagers = 3;
    auto partStart = [&](int p) { return entries.size() * size_t(p) / stagers; };
    RangeFill ranges;
    ranges.setUp(c.literals, entries.size(), stagers);
    for (int p = stagers - 1; p >= 0; p--) {
      RangeFill::Counter counter = ranges.counter(p);
      for (size_t i = partStart(p); i < partStart(p + 1); i++) counter.count(entries[i].watched);
    }
    ASSERT_TRUE(ranges.plan(ranged, uint64_t(entries.back().entry.ref) + 1));
    ASSERT_TRUE(ranges.beginStaging(ranged));
    for (int p = stagers - 1; p >= 0; p--) {
      RangeFill::Stager stager = ranges.stager(p);
      for (size_t i = partStart(p); i < partStart(p + 1); i++) stager.stage(entries[i].watched, entries[i].entry);
    }
    std::vector<uint32_t> rangedSlots(size_t(c.literals), 0);
    ranges.countLiterals(rangedSlots.data());
    EXPECT_EQ(countsOf(entries, c.literals), rangedSlots);
    const size_t slots = ranged.slotsForStagedFilling(rangedSlots.data());
    ASSERT_EQ(slots, straight.slotsInUse());
    ranged.growForStagedFilling(slots);
    ranged.prepareStagedFilling(rangedSlots.data());
    ranges.finish(ranged, rangedSlots.data());
    EXPECT_EQ(straightSlots, rangedSlots);
    straight.finishFilling(straightSlots.data());
    ranged.finishFilling(rangedSlots.data());

    ASSERT_EQ(straight.slotsInUse(), ranged.slotsInUse());
    const WatchEntry* const straightBase = straight.slotAddress(0);
    const WatchEntry* const rangedBase = ranged.slotAddress(0);
    for (Literal l = 0; l < c.literals; l++) {
      const WatchList& a = straight[l];
      const WatchList& b = ranged[l];
      ASSERT_EQ(a.size(), b.size()) << "list " << l;
      ASSERT_EQ(a.capacity(), b.capacity()) << "list " << l;
      if (a.capacity() == 0) continue;
      ASSERT_EQ(a.begin() - straightBase, b.begin() - rangedBase) << "list " << l;
      for (int k = 0; k < a.size(); k++) {
        ASSERT_EQ(a[k].ref, b[k].ref) << "list " << l << " entry " << k;
        ASSERT_EQ(a[k].guard, b[k].guard) << "list " << l << " entry " << k;
      }
    }
    if (arenaMemoryArrivesZeroed()) {
      EXPECT_EQ(0, std::memcmp(straightBase, rangedBase, straight.slotsInUse() * sizeof(WatchEntry)));
    }
    refusePartThreadsForTesting(false);
  }
}

// A batch of fewer than 16384 entries is one range; one of 2^18 entries or
// more is laid out in parts.
INSTANTIATE_TEST_SUITE_P(Batches, EngineRangeFill,
                         testing::Values(FillCase{"one range", 900, 5000, 1, 0},
                                         FillCase{"many ranges in parts", 400000, 700000, 1, 0},
                                         FillCase{"sparse literals and empty ranges", 1 << 20, 300000, 37, 0},
                                         FillCase{"three hot lists", 200000, 400000, 1, 30},
                                         FillCase{"few ranges, one literal each", 3, 100000, 1, 0},
                                         FillCase{"blocks far wider than their entries", 600000, 300000, 1, 0}),
                         [](const testing::TestParamInfo<FillCase>& param) {
                           return "Case" + std::to_string(param.index);
                         });

TEST(EngineRangeFill, PlanRefusesWhatItCannotStage) {
  WatchStore store;
  store.extendTo(10);
  RangeFill none;
  none.setUp(10, 100, 1);
  EXPECT_FALSE(none.plan(store, 100)) << "no entries";

  RangeFill hot;
  hot.setUp(10, 100, 1);
  RangeFill::Counter hotCounter = hot.counter(0);
  for (uint32_t i = 0; i <= (1u << 20); i++) hotCounter.count(4);
  EXPECT_FALSE(hot.plan(store, 100)) << "a range too large to copy";

  RangeFill two;
  two.setUp(10, 100, 1);
  RangeFill::Counter twoCounter = two.counter(0);
  twoCounter.count(4);
  twoCounter.count(4);
  ASSERT_TRUE(two.plan(store, 100));
  std::vector<uint32_t> counts(10, 0);
  counts[4] = 2;
  ASSERT_TRUE(store.prepareFilling(counts.data()));
  EXPECT_FALSE(two.plan(store, 100)) << "a store that is not empty";
  store.finishFilling(counts.data());
}

}  // namespace
