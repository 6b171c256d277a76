// Filling an empty region range by range leaves it exactly as filling each
// entry straight to its slot does: the same lists in the same blocks, the
// same slots reached, and (where fresh memory arrives zeroed) the same bytes,
// headers and spare room included. Batches of one range and of many, laid
// out on threads and on the caller, with literals no entry touches, whole
// empty ranges and lists far longer than the rest.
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
    std::vector<uint32_t> rangedSlots = straightSlots;

    RangeFill ranges;
    ASSERT_TRUE(ranges.plan(ranged, rangedSlots.data(), uint64_t(entries.back().entry.ref) + 1));
    ASSERT_TRUE(straight.prepareFilling(straightSlots.data()));
    ASSERT_TRUE(ranged.prepareFilling(rangedSlots.data()));
    ASSERT_TRUE(ranges.begin(ranged, rangedSlots.data()));
    for (const Staged& s : entries) {
      straight.fill(straightSlots[size_t(s.watched)], s.entry);
      ranges.stage(s.watched, s.entry);
    }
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

// A batch of fewer than 32768 entries is one range; one of 2^18 entries or
// more is laid out in parts.
INSTANTIATE_TEST_SUITE_P(Batches, EngineRangeFill,
                         testing::Values(FillCase{"one range", 900, 5000, 1, 0},
                                         FillCase{"many ranges in parts", 400000, 700000, 1, 0},
                                         FillCase{"sparse literals and empty ranges", 1 << 20, 300000, 37, 0},
                                         FillCase{"three hot lists", 200000, 400000, 1, 30},
                                         FillCase{"few ranges, one literal each", 3, 100000, 1, 0}),
                         [](const testing::TestParamInfo<FillCase>& param) {
                           return "Case" + std::to_string(param.index);
                         });

TEST(EngineRangeFill, PlanRefusesWhatItCannotStage) {
  WatchStore store;
  store.extendTo(10);
  std::vector<uint32_t> counts(10, 0);
  RangeFill ranges;
  EXPECT_FALSE(ranges.plan(store, counts.data(), 100)) << "no entries";

  counts[4] = (1u << 21) + 1;
  EXPECT_FALSE(ranges.plan(store, counts.data(), 100)) << "a range too large to copy";

  counts[4] = 2;
  ASSERT_TRUE(ranges.plan(store, counts.data(), 100));
  ASSERT_TRUE(store.prepareFilling(counts.data()));
  EXPECT_FALSE(RangeFill().plan(store, counts.data(), 100)) << "a store that is not empty";
  store.finishFilling(counts.data());
}

}  // namespace
