// The region of watch lists: whatever grows, moves, shrinks or is squeezed
// together, every list reads back the same entries in the same order, and
// the region accounts for every slot. The last test moves watches in
// propagation while the target lists grow, the region with them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/ArenaMemory.h"
#include "engine/ParallelParts.h"
#include "engine/WatchStore.h"

namespace {

using namespace cdcl;
using enginetest::addClause;
using enginetest::addVariables;
using enginetest::decide;
using enginetest::lit;
using enginetest::Solver;

using Model = std::vector<std::vector<WatchEntry>>;

void expectSameLists(const WatchStore& store, const Model& model) {
  size_t blockSlots = 0;
  for (int l = 0; l < int(model.size()); l++) {
    const WatchList& list = store[l];
    ASSERT_EQ(list.size(), int(model[l].size())) << "list " << l;
    ASSERT_GE(list.capacity(), list.size()) << "list " << l;
    for (int k = 0; k < list.size(); k++) {
      ASSERT_EQ(list[k].ref, model[l][k].ref) << "list " << l << " entry " << k;
      ASSERT_EQ(list[k].guard, model[l][k].guard) << "list " << l << " entry " << k;
    }
    if (list.capacity() > 0) blockSlots += 1 + size_t(list.capacity());
  }
  // Every slot in use belongs to a list's block (its header and room) or
  // to a hole.
  EXPECT_EQ(blockSlots + store.slotsInHoles(), store.slotsInUse());
}

TEST(EngineWatchStore, RandomChangesReadBackAsAModelOfPlainLists) {
  for (uint32_t seed = 1; seed <= 4; seed++) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    WatchStore store;
    Model model;
    uint32_t next = 0;
    for (int round = 0; round < 3000; round++) {
      // New lists arrive now and then, as variables are created.
      if (round % 500 == 0) {
        model.resize(model.size() + 40);
        store.extendTo(int(model.size()));
      }
      const Literal l = Literal(rng() % model.size());
      std::vector<WatchEntry>& list = model[l];
      const uint32_t what = rng() % 100;
      if (what < 60) {
        // Runs of pushes, so that lists grow past several capacities.
        for (uint32_t k = rng() % 40; k > 0; k--) {
          const WatchEntry entry{next++, Literal(rng() % 1000)};
          store.push(l, entry);
          list.push_back(entry);
        }
      } else if (what < 75) {
        const int kept = list.empty() ? 0 : int(rng() % list.size());
        store[l].truncate(kept);
        list.resize(kept);
      } else if (what < 83) {
        store.trimList(l, int(rng() % 5));
      } else if (what < 88) {
        store.reserve(l, int(list.size() + rng() % 100));
        EXPECT_GE(store[l].capacity(), int(list.size()));
      } else if (what < 91) {
        store.releaseList(l);
        list.clear();
        EXPECT_EQ(store[l].capacity(), 0);
      } else if (what < 97) {
        store.compactIfWasteful();
      } else {
        store.compact();
        EXPECT_EQ(store.slotsInHoles(), 0u);
        for (int m = 0; m < int(model.size()); m++)
          EXPECT_LE(store[m].capacity(), 2 * store[m].size() + 16) << "compaction trims list " << m;
      }
      if (round % 100 == 0) expectSameLists(store, model);
    }
    expectSameLists(store, model);
    const WatchStore copy(store);  // a deep copy, with its own region
    store.compact();
    expectSameLists(copy, model);
    expectSameLists(store, model);
  }
}

TEST(EngineWatchStore, HolesAreSqueezedOutOnceTheyAreWasteful) {
  WatchStore store;
  store.extendTo(2000);
  // Every list grows in turns with the others, so each growth moves it to
  // the end of the region and leaves its old block behind as a hole.
  for (int round = 0; round < 30; round++)
    for (Literal l = 0; l < 2000; l++) store.push(l, WatchEntry{ClauseRef(round), l});
  EXPECT_GT(store.slotsInHoles(), 0u);
  store.compactIfWasteful();
  EXPECT_LE(store.slotsInHoles() * 4, store.slotsInUse());
  for (Literal l = 0; l < 2000; l++) {
    ASSERT_EQ(store[l].size(), 30);
    for (int k = 0; k < 30; k++) ASSERT_EQ(store[l][k].ref, ClauseRef(k));
  }
  store.compact();
  EXPECT_EQ(store.slotsInHoles(), 0u);
  EXPECT_LE(store.slotsInUse(), size_t(2000) * (1 + 2 * 30 + 16));
}

// Filling prepared on an empty region of many lists (done in parts) places
// every block as reserving the lists one after another in literal order
// does: the same capacities, places and headers, and the same slots.
TEST(EngineWatchStore, EmptyRegionPreparedForFillingEqualsReservingEachList) {
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(testing::Message() << "threads refused: " << refuse);
    refusePartThreadsForTesting(refuse);
    constexpr int literals = 300007;
    std::mt19937 rng(5);
    std::vector<uint32_t> added(literals, 0);
    for (uint32_t& n : added)
      if (rng() % 3 != 0) n = rng() % 9 == 0 ? 1 + rng() % 300 : 1 + rng() % 7;
    WatchStore prepared, reserved;
    prepared.extendTo(literals);
    reserved.extendTo(literals);
    std::vector<uint32_t> slots = added;
    ASSERT_TRUE(prepared.prepareFilling(slots.data()));
    for (Literal l = 0; l < literals; l++)
      if (added[size_t(l)] > 0) reserved.reserve(l, int(added[size_t(l)]));
    ASSERT_EQ(prepared.slotsInUse(), reserved.slotsInUse());
    const WatchEntry* const preparedBase = prepared.slotAddress(0);
    const WatchEntry* const reservedBase = reserved.slotAddress(0);
    for (Literal l = 0; l < literals; l++) {
      ASSERT_EQ(prepared[l].capacity(), reserved[l].capacity()) << "list " << l;
      if (added[size_t(l)] == 0) {
        EXPECT_EQ(slots[size_t(l)], 0u) << "list " << l;
        continue;
      }
      ASSERT_EQ(prepared[l].begin() - preparedBase, reserved[l].begin() - reservedBase) << "list " << l;
      ASSERT_EQ(slots[size_t(l)], uint32_t(reserved[l].begin() - reservedBase)) << "list " << l;
    }
    if (arenaMemoryArrivesZeroed()) {
      EXPECT_EQ(0, std::memcmp(preparedBase, reservedBase, prepared.slotsInUse() * sizeof(WatchEntry)));
    }
    prepared.finishFilling(slots.data());
    EXPECT_EQ(prepared[0].size(), 0);
    refusePartThreadsForTesting(false);
  }
}

// The clauses (-1 x z) watch -1 and x; when 1 becomes true every watch on
// -1 moves to the third literal z, and eight literals take them all, so
// their lists (and the region) grow while the list of 1 is being walked.
TEST(EngineWatchStore, PropagationMovesWatchesWhileTheRegionGrows) {
  Solver s;
  addVariables(s, 3000);
  std::vector<std::vector<ClauseRef>> expected(8);
  for (int x = 2; x < 2900; x++) {
    const int z = 2990 + x % 8;
    ASSERT_TRUE(addClause(s, {-1, x, z}));
    expected[x % 8].push_back(engineState(s).clauses.last());
  }
  ASSERT_EQ(engineState(s).longWatches[lit(1)].size(), 2898);
  ASSERT_EQ(decide(s, 1), noClause);
  EXPECT_EQ(engineState(s).longWatches[lit(1)].size(), 0);
  for (int k = 0; k < 8; k++) {
    const WatchList& list = engineState(s).longWatches[lit(-(2990 + k))];
    ASSERT_EQ(list.size(), int(expected[k].size()));
    for (int e = 0; e < list.size(); e++) ASSERT_EQ(list[e].ref, expected[k][e]) << "order kept";
  }
  EXPECT_TRUE(s.watchesAreConsistent());
  // The moved watches work: with z false, every clause on it is unit on x.
  ASSERT_EQ(decide(s, -2993), noClause);
  for (int x = 2; x < 2900; x++) EXPECT_EQ(s.isTrue(lit(x)), x % 8 == 3) << x;
}

}  // namespace
