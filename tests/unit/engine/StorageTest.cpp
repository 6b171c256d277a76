// Growth rules of Vector and the clause arena, clause headers, release and
// relocation, and lazy watch-list cleaning.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EngineTestSupport.h"

namespace {

using namespace cdcl;
using namespace enginetest;

TEST(EngineVector, PushGrowsByHalfPlusTwoRoundedToEven) {
  Vector<int> v;
  EXPECT_EQ(v.capacity(), 0);
  std::vector<int> capacities;
  for (int i = 0; i < 40; i++) {
    v.push(i);
    if (capacities.empty() || capacities.back() != v.capacity()) capacities.push_back(v.capacity());
  }
  // Each step adds (capacity / 2 + 2) rounded down to even: from 14 it adds 9 & ~1 = 8 and gives
  // 22, from 22 it adds 13 & ~1 = 12 and gives 34.
  EXPECT_EQ(capacities, (std::vector<int>{2, 4, 8, 14, 22, 34, 52}));
  Vector<int> ten;
  ten.growTo(10);
  ASSERT_EQ(ten.capacity(), 10);
  ten.push(1);
  // Growth starts from the exact capacity that growTo left: 10 + ((5 + 2) & ~1) = 16.
  EXPECT_EQ(ten.capacity(), 16);
  for (int i = 0; i < 40; i++) EXPECT_EQ(v[i], i);
}

TEST(EngineVector, GrowToTakesTheLargerOfBothSteps) {
  Vector<int> v;
  v.growTo(5);  // max((5 - 0 + 1) & ~1, 2) = 6
  EXPECT_EQ(v.capacity(), 6);
  EXPECT_EQ(v.size(), 5);
  v.growTo(7);  // max((7 - 6 + 1) & ~1 = 2, (3 + 2) & ~1 = 4) = 4
  EXPECT_EQ(v.capacity(), 10);
  v.growTo(100, 9);  // max(90, 6)
  EXPECT_EQ(v.capacity(), 100);
  // The pad value fills only the new elements 7 to 99; those added earlier without a pad keep
  // their default 0.
  EXPECT_EQ(v[99], 9);
  EXPECT_EQ(v[6], 0);
}

TEST(EngineVector, PopAndTruncateKeepStorageReadable) {
  Vector<Literal> trail;
  for (int i = 0; i < 10; i++) trail.push(i * 3);
  int capacity = trail.capacity();
  trail.truncate(4);
  // truncate takes the size to keep, not a number to drop: ten entries become four, and pop leaves
  // three.
  trail.pop();
  EXPECT_EQ(trail.size(), 3);
  EXPECT_EQ(trail.capacity(), capacity);
  // Undone entries stay in the storage until overwritten.
  EXPECT_EQ(trail.begin()[3], 9);
  EXPECT_EQ(trail.begin()[9], 27);
  trail.clear();
  EXPECT_EQ(trail.capacity(), capacity);
  // Only the argument true gives the memory back; a plain clear keeps it for reuse.
  trail.clear(true);
  EXPECT_EQ(trail.capacity(), 0);
}

TEST(EngineArena, GrowthRuleAndInitialEngineCapacity) {
  ClauseArena arena;
  arena.reserveWords(1);
  EXPECT_EQ(arena.capacity, 2u);  // ((0 >> 1) + (0 >> 3) + 2) & ~1
  // The capacity of 2 is too small for 3 words, so one more growth step is taken.
  arena.reserveWords(3);
  EXPECT_EQ(arena.capacity, 4u);  // 2 + ((1 + 0 + 2) & ~1)
  Solver s;
  EXPECT_EQ(engineState(s).arena.capacity, 1114192u);
  // Reserving changes the capacity only; the first clause still goes to offset 0.
  EXPECT_EQ(engineState(s).arena.size, 0u);
}

TEST(EngineArena, AllocateInitialisesHeaderAndTrailingWord) {
  ClauseArena arena;
  Vector<Literal> literals;
  // A literal code is twice the variable plus the sign, so 4, 7 and 9 belong to variables 2, 3 and
  // 4.
  for (Literal l : {4, 7, 9}) literals.push(l);

  ClauseRef input = arena.allocate(literals, false);
  EXPECT_EQ(input, 0u);
  EXPECT_EQ(arena.size, 6u) << "3 header words + 3 literals, no signature";
  const Clause& c = arena[input];
  EXPECT_EQ(c.size, 3u);
  EXPECT_EQ(c.isLearnt, 0u);
  EXPECT_EQ(c.deletable, 1u);
  EXPECT_TRUE(c.isLive());
  EXPECT_EQ(c.lbd, 0u);
  EXPECT_FALSE(c.hasTrailingWord());

  ClauseRef learnt = arena.allocate(literals, true);
  // A reference is a word offset, so the second clause starts where the six words of the first
  // end. It takes seven, the last one for its activity.
  EXPECT_EQ(learnt, 6u);
  EXPECT_EQ(arena.size, 13u);
  EXPECT_TRUE(arena[learnt].hasTrailingWord());
  EXPECT_EQ(arena[learnt].activity(), 0.0f);

  // The setting affects clauses allocated from now on. Each clause records whether it has a
  // trailing word, so both kinds can share an arena.
  arena.withSignatures = true;
  ClauseRef signed_ = arena.allocate(literals, false);
  // Variables 2, 3 and 4.
  EXPECT_EQ(arena[signed_].signature(), (1u << 2) | (1u << 3) | (1u << 4));
  EXPECT_EQ(arena[signed_].words(), 7u);
}

// The arena's memory is taken in pages and moved when it grows: clauses
// written before must read back the same after growth, copy and move.
TEST(EngineArena, ClausesSurviveGrowthCopyAndMove) {
  ClauseArena arena;
  std::vector<ClauseRef> refs;
  for (int i = 0; i < 60000; i++) {
    // The literals follow from the index, so every clause can be checked later without a stored
    // copy. Only the first 2 + i % 4 of the five are used.
    Literal literals[5] = {Literal(i), Literal(i + 1), Literal(i + 2), Literal(i + 3), Literal(i + 4)};
    refs.push_back(arena.allocate(literals, 2 + i % 4, i % 3 == 0));
  }
  // The clauses take 180000 header words, 210000 literals and 20000 activity words, 410000 in all,
  // well past 2^18 = 262144.
  ASSERT_GT(arena.capacity, 1u << 18);
  auto expectClauses = [&refs](const ClauseArena& a) {
    for (int i = 0; i < int(refs.size()); i++) {
      const Clause& c = a[refs[i]];
      ASSERT_EQ(int(c.size), 2 + i % 4);
      ASSERT_EQ(bool(c.isLearnt), i % 3 == 0);
      for (int k = 0; k < int(c.size); k++) ASSERT_EQ(c[k], Literal(i + k));
    }
  };
  expectClauses(arena);
  ClauseArena copy(arena);
  EXPECT_EQ(copy.size, arena.size);
  expectClauses(copy);
  ClauseArena moved;
  // The target already owns memory, so the move has to replace a live buffer and not just fill an
  // empty arena.
  moved.reserveWords(10);
  moved.moveFrom(copy);
  EXPECT_EQ(copy.memory, nullptr);
  expectClauses(moved);
  // Doubling forces the moved memory to grow again, which shows that the new owner can go on using
  // it.
  moved.reserveWords(moved.capacity * 2);
  expectClauses(moved);
}

TEST(EngineArena, LbdIsCappedAt4096) {
  ClauseArena arena;
  Vector<Literal> literals;
  literals.push(0);
  literals.push(2);
  ClauseRef ref = arena.allocate(literals, true);
  struct Case {
    uint32_t computed, stored;
  };
  // Larger values saturate and do not wrap. The cases sit on both sides of the limit and on it.
  for (Case k : {Case{5000, 4096}, Case{4096, 4096}, Case{4095, 4095}, Case{3, 3}}) {
    arena[ref].setLbd(k.computed);
    EXPECT_EQ(arena[ref].lbd, k.stored) << k.computed;
  }
}

TEST(EngineArena, ReleaseCountsWastedWordsOnly) {
  ClauseArena arena;
  Vector<Literal> literals;
  for (Literal l : {0, 2, 4, 6}) literals.push(l);
  ClauseRef learnt = arena.allocate(literals, true);
  ClauseRef input = arena.allocate(literals, false);
  uint32_t size = arena.size;
  arena.release(learnt);
  // A learnt clause counts its header, four literals and the activity word; the input clause has
  // no trailing word and counts seven.
  EXPECT_EQ(arena.wasted, 3u + 4u + 1u);
  arena.release(input);
  EXPECT_EQ(arena.wasted, 8u + 7u);
  // Releasing only keeps the account. The words stay in place until the live clauses are
  // relocated.
  EXPECT_EQ(arena.size, size);
}

TEST(EngineArena, RelocationKeepsFieldsAndForwardsLaterReferences) {
  ClauseArena arena;
  arena.withSignatures = true;
  Vector<Literal> literals;
  for (Literal l : {3, 4, 65}) literals.push(l);
  ClauseRef dropped = arena.allocate(literals, false);
  ClauseRef learnt = arena.allocate(literals, true);
  arena[learnt].setLbd(7);
  arena[learnt].deletable = 0;
  arena[learnt].nonSelectorCount = 2;
  arena[learnt].activity() = 2.5f;
  ClauseRef input = arena.allocate(literals, false);
  // The released clause is left behind simply because no reference to it is relocated; the target
  // is sized without its seven words.
  arena.release(dropped);

  ClauseArena target;
  target.reserveWords(arena.size - arena.wasted);
  ClauseRef first = learnt;
  ClauseRef second = learnt;
  arena.relocate(first, target);
  // The first call copies the clause and leaves its new place in the old one. The second finds the
  // relocated mark and takes that place, so no second copy is made.
  arena.relocate(second, target);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, 0u);
  EXPECT_TRUE(arena[learnt].relocated);
  const Clause& moved = target[first];
  EXPECT_EQ(moved.lbd, 7u);
  EXPECT_EQ(moved.deletable, 0u);
  EXPECT_EQ(moved.nonSelectorCount, 2u);
  EXPECT_EQ(moved.activity(), 2.5f);
  EXPECT_EQ(moved[2], 65);

  // The target keeps no signatures: the input clause loses its trailing word.
  ClauseRef in = input;
  arena.relocate(in, target);
  EXPECT_FALSE(target[in].hasTrailingWord());
  // The learnt clause keeps its activity word and takes 7 words, the input clause without its
  // signature takes 6.
  EXPECT_EQ(target.size, 7u + 6u);
}

// Both ways of compacting must give the same arena, word for word: the
// clauses in the order of the references, holes and unreferenced clauses
// gone, every field carried over.
TEST(EngineArena, CompactionInPlaceEqualsRelocationIntoAFreshArena) {
  for (bool signatures : {false, true}) {
    ClauseArena arena;
    arena.withSignatures = true;
    std::vector<ClauseRef> refs;
    for (int i = 0; i < 40; i++) {
      Vector<Literal> literals;
      // Lengths run from 1 to 9. The steps of 5 modulo 97 keep the variables within a clause
      // distinct.
      for (int k = 0; k < 1 + (i * 7) % 9; k++) literals.push(Literal(2 * ((i * 13 + k * 5) % 97) + (k & 1)));
      const bool learnt = i % 3 == 0;
      refs.push_back(arena.allocate(literals, learnt));
      Clause& c = arena[refs.back()];
      if (learnt) {
        c.setLbd(uint32_t(i));
        c.activity() = float(i) + 0.5f;
        c.deletable = uint32_t(i & 1);
      }
      c.promoted = uint32_t(i % 5 == 0);
      if (c.size > 3 && i % 4 == 1) c.removeLiteralAt(1);  // leaves a hole word
    }
    for (int i : {2, 7, 8, 20, 39}) {
      // release only counts the words and markDeleted only sets the flag, so a deleted clause
      // needs both.
      arena.release(refs[size_t(i)]);
      arena[refs[size_t(i)]].markDeleted();
    }
    // All clauses were allocated with signatures. The setting changes only now, so one pass
    // carries them over and the other has to drop them.
    arena.withSignatures = signatures;
    // Reference order: scattered, with repeats; clause 11 and 30 are not
    // referenced, deleted clause 7 is.
    std::vector<ClauseRef> order;
    for (int i = 0; i < 40; i++) {
      // 17 has no common factor with 40, so the picks visit each clause once, in scattered order.
      const int pick = (i * 17) % 40;
      if (pick == 11 || pick == 30 || pick == 2 || pick == 8 || pick == 20 || pick == 39) continue;
      order.push_back(refs[size_t(pick)]);
      if (i % 6 == 0) order.push_back(refs[size_t(pick)]);
    }

    // relocate writes marks and new places into its source, so each way of compacting needs a
    // source of its own.
    ClauseArena copy(arena);
    ClauseArena fresh;
    fresh.withSignatures = signatures;
    fresh.reserveWords(copy.size - copy.wasted);
    std::vector<ClauseRef> expected = order;
    for (ClauseRef& ref : expected) copy.relocate(ref, fresh);

    ClauseArena compacted;
    compacted.withSignatures = signatures;
    // The order matters: planning starts first, then every reference is relocated, and
    // finishCompaction comes last. The clause words may be read only after that.
    compacted.startPlanning(arena.size - arena.wasted);
    std::vector<ClauseRef> got = order;
    for (ClauseRef& ref : got) arena.relocate(ref, compacted);
    compacted.finishCompaction(arena);

    EXPECT_EQ(got, expected);
    ASSERT_EQ(compacted.size, fresh.size);
    EXPECT_EQ(compacted.capacity, fresh.capacity);
    // Comparing raw words covers headers, literals and trailing words at once, including fields
    // that no accessor here reads.
    EXPECT_EQ(std::memcmp(compacted.memory, fresh.memory, size_t(fresh.size) * sizeof(uint32_t)), 0);
  }
}

TEST(EngineClause, RemoveLiteralMovesTrailingWordAndRecomputesSignature) {
  ClauseArena arena;
  arena.withSignatures = true;
  Vector<Literal> literals;
  for (Literal l : {2, 4, 6, 8}) literals.push(l);
  ClauseRef ref = arena.allocate(literals, false);
  arena[ref].removeLiteralAt(1);
  EXPECT_EQ(arena[ref].size, 3u);
  EXPECT_EQ(arena[ref][1], 6);
  // Removing literal 4 takes variable 2 out of the signature; the bits for variables 1, 3 and 4
  // stay.
  EXPECT_EQ(arena[ref].signature(), (1u << 1) | (1u << 3) | (1u << 4));

  ClauseRef learnt = arena.allocate(literals, true);
  arena[learnt].activity() = 1.5f;
  arena[learnt].removeLiteralAt(0);
  EXPECT_EQ(arena[learnt][0], 4);
  // The activity lies right after the literals, so it has to move down one word when the clause
  // shrinks.
  EXPECT_EQ(arena[learnt].activity(), 1.5f);
}

TEST(EngineClause, SortLiteralsAscendingForShortAndLongClauses) {
  for (int n : {0, 1, 5, 15, 16, 40}) {
    std::mt19937 rng(n);
    Vector<Literal> literals;
    for (int i = 0; i < n; i++) literals.push(Literal(rng() % 50));
    sortLiterals(literals);
    // Codes are drawn from only 50 values and may repeat, so neighbours are allowed to be equal.
    // For lengths 0 and 1 the sort just has to cope.
    for (int i = 1; i < n; i++) EXPECT_LE(literals[i - 1], literals[i]) << n;
  }
}

TEST(EngineWatches, DeletionIsLazyUntilThePurgeKeepsOrder) {
  Solver s;
  addVariables(s, 6);
  // Three clauses watching -1 (literal 1 is the smallest code in each).
  ASSERT_TRUE(addClause(s, {-1, 2, 3}));
  ASSERT_TRUE(addClause(s, {-1, 4, 5}));
  ASSERT_TRUE(addClause(s, {-1, 2, 6}));
  ClauseRef a = engineState(s).clauses[0], b = engineState(s).clauses[1], c = engineState(s).clauses[2];
  // A list is indexed by the literal whose truth makes the watched one false, so watches on -1 are
  // found under 1.
  WatchList& list = engineState(s).longWatches[lit(1)];
  ASSERT_EQ(list.size(), 3);

  s.deleteClause(b, false);
  EXPECT_TRUE(engineState(s).arena[b].isDeleted());
  EXPECT_EQ(list.size(), 3) << "detaching only marks the list dirty";
  // Unlike the lists, the literal count is updated at once: 9 - 3 = 6.
  EXPECT_EQ(engineState(s).inputLiteralCount, 6u);

  // There is nothing to propagate; the call is made because it purges dirty lists before using
  // them.
  EXPECT_EQ(s.propagate(), noClause);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].ref, a);
  EXPECT_EQ(list[1].ref, c);
  EXPECT_EQ(engineState(s).longWatches[lit(-4)].size(), 0) << "the other watch of the clause is purged too";

  // With true the entry is taken out immediately, without waiting for a purge.
  s.unwatchClause(c, true);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].ref, a);
}

TEST(EngineWatches, TrimmingGivesBackRoomAndKeepsTheLists) {
  Solver s;
  addVariables(s, 300);
  // Clauses (-1, x, x + 1) all watch -1; most of them go again.
  for (int x = 2; x < 300; x++) ASSERT_TRUE(addClause(s, {-1, x, x + 1}));
  const Vector<ClauseRef>& clauses = engineState(s).clauses;
  for (int i = 0; i < clauses.size(); i++)
    if (i % 10 != 0) s.deleteClause(clauses[i], false);
  // deleteClause leaves the clauses vector as it is, so the survivors are still found at every
  // tenth index.
  std::vector<ClauseRef> expected;
  for (int i = 0; i < clauses.size(); i += 10) expected.push_back(clauses[i]);
  s.trimWatchLists();
  const WatchList& list = engineState(s).longWatches[lit(1)];
  ASSERT_EQ(list.size(), int(expected.size()));
  // Of 298 entries 30 survive, so at most 76 slots of room may remain.
  EXPECT_LE(list.capacity(), 2 * list.size() + 16);
  for (int k = 0; k < list.size(); k++) EXPECT_EQ(list[k].ref, expected[k]);
  EXPECT_EQ(s.propagate(), noClause);
  EXPECT_TRUE(s.watchesAreConsistent());
}

TEST(EngineWatches, BinaryClausesGoToTheirOwnFamily) {
  Solver s;
  addVariables(s, 3);
  ASSERT_TRUE(addClause(s, {1, -2}));
  ClauseRef ref = engineState(s).clauses[0];
  ASSERT_EQ(engineState(s).binaryWatches[lit(-1)].size(), 1);
  // Each entry holds the other literal as its guard: once -1 is true, -2 follows from the entry
  // without reading the clause.
  EXPECT_EQ(engineState(s).binaryWatches[lit(-1)][0].guard, lit(-2));
  ASSERT_EQ(engineState(s).binaryWatches[lit(2)].size(), 1);
  EXPECT_EQ(engineState(s).binaryWatches[lit(2)][0].guard, lit(1));
  EXPECT_EQ(engineState(s).binaryWatches[lit(2)][0].ref, ref);
  EXPECT_EQ(engineState(s).longWatches[lit(-1)].size(), 0);
}

}  // namespace

// Stored input clauses are watched in bulk on the next propagation (or any
// other use of the lists); the lists must come out exactly as watching each
// clause on arrival leaves them, units and deletions in between included.
TEST(EngineWatches, BulkAttachmentEqualsAttachingOnArrival) {
  for (uint32_t seed = 1; seed <= 5; seed++) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Solver eager, deferred;
    addVariables(eager, 60);
    addVariables(deferred, 60);
    std::mt19937 rng(seed);
    for (int i = 0; i < 400; i++) {
      std::vector<int> clause;
      // Every 97th clause is a unit, the first at i = 96, so assignments at level 0 change how
      // later clauses are stored. The others have 2 to 4 literals, possibly repeated or opposed.
      int length = i % 97 == 96 ? 1 : 2 + int(rng() % 3);
      for (int k = 0; k < length; k++) {
        int v = 1 + int(rng() % 60);
        clause.push_back(rng() % 2 ? v : -v);
      }
      bool expected = addClause(eager, clause);  // watched at once
      engineState(deferred).scratchClause.clear();
      for (int x : clause) engineState(deferred).scratchClause.push(lit(x));
      // Added this way, the clause is stored but its watches may wait. The answer must still match
      // the eager solver's, even when a unit depends on clauses that are still pending.
      ASSERT_EQ(deferred.addClauseVector(engineState(deferred).scratchClause), expected);
      if (!expected) break;
      if (i % 150 == 149 && engineState(deferred).clauses.size() > 3) {  // a deletion reaches the lists too
        eager.deleteClause(engineState(eager).clauses[2], false);
        deferred.deleteClause(engineState(deferred).clauses[2], false);
      }
    }
    // The lists are read directly below, so whatever is still pending has to be attached first.
    deferred.attachPendingClauses();
    // Deletion leaves dead entries behind until a purge, and the two solvers may have purged at
    // different times. Cleaning both makes the sizes comparable.
    engineState(eager).longWatches.purgeDirty(engineState(eager).arena);
    engineState(deferred).longWatches.purgeDirty(engineState(deferred).arena);
    engineState(eager).binaryWatches.purgeDirty(engineState(eager).arena);
    engineState(deferred).binaryWatches.purgeDirty(engineState(deferred).arena);
    EXPECT_EQ(engineState(eager).inputLiteralCount, engineState(deferred).inputLiteralCount);
    EXPECT_EQ(engineState(eager).trail.size(), engineState(deferred).trail.size());
    // 60 variables give the literal codes 0 to 119.
    for (Literal l = 0; l < 120; l++) {
      for (bool binary : {false, true}) {
        const WatchList& a = (binary ? engineState(eager).binaryWatches : engineState(eager).longWatches)[l];
        const WatchList& b = (binary ? engineState(deferred).binaryWatches : engineState(deferred).longWatches)[l];
        ASSERT_EQ(a.size(), b.size()) << "literal " << l;
        for (int k = 0; k < a.size(); k++) {
          // Both arenas received the same clauses in the same order, so equal offsets mean the
          // same clause.
          EXPECT_EQ(a[k].ref, b[k].ref);
          EXPECT_EQ(a[k].guard, b[k].guard);
        }
      }
    }
  }
}
