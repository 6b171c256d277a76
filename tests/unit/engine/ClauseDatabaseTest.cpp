// Learnt clause reduction with its protection rules, root simplification,
// clause deletion and arena compaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "EngineTestSupport.h"

namespace {

using namespace cdcl;
using namespace enginetest;

// Returned as a set so that the expectations don't depend on the order in which the sort leaves
// the learnt list.
std::set<ClauseRef> learntSet(const Solver& s) {
  return std::set<ClauseRef>(engineState(s).learntClauses.begin(), engineState(s).learntClauses.end());
}

TEST(EngineReduce, ProtectedClausesRaiseTheLimit) {
  // Ten clauses of three literals with LBD 20 down to 11; the five worst
  // (first after sorting) are protected for this reduction.
  Solver s;
  engineState(s).garbageFraction = 100;  // keep references stable: no compaction
  addVariables(s, 30);
  std::vector<ClauseRef> refs;
  // The last argument is the deletable flag: false for i = 0 to 4 (LBD 20 to 16), which protects
  // them, and true for LBD 15 to 11.
  for (int i = 0; i < 10; i++) refs.push_back(addLearnt(s, {3 * i + 1, 3 * i + 2, 3 * i + 3}, 20 - i, i >= 5));
  // Insert in shuffled order: the sort must restore it.
  std::reverse(engineState(s).learntClauses.begin(), engineState(s).learntClauses.end());
  int32_t interval = engineState(s).reduceInterval;

  // The limit starts at 10 / 2 = 5, and each protected clause met raises it by one. Positions 0 to
  // 4 are protected, so the limit reaches 10 and positions 5 to 9 are deleted although their LBDs
  // are better.
  s.reduceLearnts();
  EXPECT_EQ(engineState(s).reductions, 1u);
  EXPECT_EQ(engineState(s).removedLearnts, 5u);
  EXPECT_EQ(learntSet(s), std::set<ClauseRef>(refs.begin(), refs.begin() + 5));
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(engineState(s).arena[refs[i]].deletable, 1u) << "protection lasts one reduction";
  for (int i = 5; i < 10; i++) EXPECT_TRUE(engineState(s).arena[refs[i]].isDeleted());
  EXPECT_EQ(engineState(s).reduceInterval, interval) << "no special increment for LBDs above 3 and 5";

  // Five clauses remain and all are deletable again, so the limit is 5 / 2 = 2 and refs[0] and
  // refs[1], with LBD 20 and 19, are deleted.
  s.reduceLearnts();
  EXPECT_EQ(learntSet(s), std::set<ClauseRef>(refs.begin() + 2, refs.begin() + 5))
      << "without protection the worse half goes";
}

TEST(EngineReduce, TwoLiteralLowLbdAndLockedClausesSurvive) {
  Solver s;
  engineState(s).garbageFraction = 100;
  addVariables(s, 20);
  // It has the highest LBD here, yet sorts last, because two-literal clauses go behind the longer
  // ones whatever their LBD.
  ClauseRef binary = addLearnt(s, {1, 2}, 10);
  ClauseRef glue = addLearnt(s, {3, 4, 5}, 2);
  ClauseRef locked = addLearnt(s, {6, 7, 8}, 9);
  ClauseRef d = addLearnt(s, {9, 10, 11}, 8);
  ClauseRef e = addLearnt(s, {12, 13, 14}, 7);
  ClauseRef f = addLearnt(s, {15, 16, 17}, 6);
  // Make the worst clause the reason of 6.
  s.openDecisionLevel();
  // With 7 and 8 false, (6 7 8) is unit on 6. The assignments are made by hand because only the
  // reason link matters to the lock.
  s.enqueue(lit(-7));
  s.enqueue(lit(-8));
  s.enqueue(lit(6), locked);
  ASSERT_TRUE(s.isLocked(engineState(s).arena[locked]));

  // A locked clause uses up its place below the limit, unlike a protected one, which raises it.
  // Positions 0 to 2 are locked, d and e, so only d and e go; f at position 3 stays.
  s.reduceLearnts();
  // Sorted: locked(9) d(8) e(7) f(6) glue(2) binary; limit 3.
  EXPECT_EQ(learntSet(s), (std::set<ClauseRef>{binary, glue, locked, f}));
  EXPECT_TRUE(engineState(s).arena[d].isDeleted());
  EXPECT_TRUE(engineState(s).arena[e].isDeleted());
  EXPECT_EQ(s.reasonOf(5), locked);
}

TEST(EngineReduce, LowLbdsGiveSpecialIncrements) {
  struct Case {
    std::vector<uint32_t> lbds;
    int increments;
  };
  // After sorting worst first, one increment is due if the middle clause has LBD at most 3 and
  // another if the last has at most 5. For 9 9 5 4 the middle is 5 and the last is 4, which gives
  // one; 9 8 7 6 gives none.
  for (const Case& k : {Case{{3, 3, 3, 3}, 2}, Case{{9, 9, 5, 4}, 1}, Case{{9, 8, 7, 6}, 0}}) {
    Solver s;
    addVariables(s, 12);
    for (int i = 0; i < 4; i++) addLearnt(s, {3 * i + 1, 3 * i + 2, 3 * i + 3}, k.lbds[i]);
    int32_t interval = engineState(s).reduceInterval;
    s.reduceLearnts();
    EXPECT_EQ(engineState(s).reduceInterval, interval + k.increments * engineState(s).specialIncReduceDB)
        << k.increments;
  }
}

TEST(EngineReduce, IsLockedChecksBothLiteralsOfABinaryClause) {
  Solver s;
  addVariables(s, 3);
  ClauseRef binary = addLearnt(s, {1, 2}, 2);
  s.openDecisionLevel();
  s.enqueue(lit(-1));
  EXPECT_FALSE(s.isLocked(engineState(s).arena[binary]));
  // The implied literal 2 is in position 1. Two-literal clauses are not reordered when they imply
  // something, so a check of position 0 alone would miss this lock.
  s.enqueue(lit(2), binary);
  EXPECT_TRUE(s.isLocked(engineState(s).arena[binary]));
  s.deleteClause(binary, false);
  EXPECT_EQ(s.reasonOf(1), noClause) << "deleting a reason clears the reason";
  // Three header words, two literals and one activity word, which input clauses do not have.
  EXPECT_EQ(engineState(s).arena.wasted, 3u + 2u + 1u);
  s.deleteClause(binary, false);
  EXPECT_EQ(engineState(s).arena.wasted, 6u) << "a second deletion releases nothing";
}

// Literal 3 is true at level 0 and sits last in (1 2 3) and (5 6 3), outside the watched positions
// 0 and 1. Full mode finds it there and drops both clauses; incremental mode does not see it and
// keeps them.
TEST(EngineSimplify, RootSimplificationDropsSatisfiedClauses) {
  for (bool incremental : {false, true}) {
    Solver s;
    engineState(s).garbageFraction = 100;
    if (incremental) s.setIncrementalMode();
    addVariables(s, 6);
    ASSERT_TRUE(addClause(s, {1, 2, 3}));  // watched on 1 and 2
    ASSERT_TRUE(addClause(s, {-3, 4, 5}));
    ASSERT_TRUE(addClause(s, {4, 5, 6}));
    ClauseRef learnt = addLearnt(s, {5, 6, 3}, 3);  // watched on 5 and 6
    ASSERT_TRUE(addClause(s, {3}));
    uint64_t literals = engineState(s).inputLiteralCount;

    ASSERT_TRUE(s.simplifyRoot());
    // In incremental mode only the watched literals are inspected.
    EXPECT_EQ(engineState(s).clauses.size(), incremental ? 3 : 2) << incremental;
    EXPECT_EQ(engineState(s).learntClauses.size(), incremental ? 1 : 0);
    EXPECT_EQ(engineState(s).arena[learnt].isDeleted(), !incremental);
    EXPECT_EQ(engineState(s).lastSimplifyTrailSize, engineState(s).trail.size());
    EXPECT_EQ(engineState(s).rootSimplifyBudget,
              int64_t(engineState(s).inputLiteralCount + engineState(s).learntLiteralCount));
    // Only the dropped (1 2 3) is subtracted, 9 to 6: (-3 4 5) still counts three literals
    // although -3 is false.
    EXPECT_EQ(engineState(s).inputLiteralCount, incremental ? literals : literals - 3);
    EXPECT_FALSE(engineState(s).decisionHeap.contains(2)) << "assigned variables leave the heap";
  }
}

TEST(EngineSimplify, NothingNewOrBudgetLeftSkipsTheWork) {
  Solver s;
  addVariables(s, 4);
  ASSERT_TRUE(addClause(s, {1, 2}));
  ASSERT_TRUE(addClause(s, {3, 4}));
  ASSERT_TRUE(s.simplifyRoot());
  ASSERT_TRUE(addClause(s, {1}));
  engineState(s).rootSimplifyBudget = 5;
  ASSERT_TRUE(s.simplifyRoot());
  EXPECT_EQ(engineState(s).clauses.size(), 2) << "budget not used up";
  // This call does the work only because the skipped one did not record the new trail size;
  // otherwise nothing would look new.
  engineState(s).rootSimplifyBudget = 0;
  ASSERT_TRUE(s.simplifyRoot());
  EXPECT_EQ(engineState(s).clauses.size(), 1);

  engineState(s).removeSatisfiedInputs = false;
  // The new unit satisfies (3 4) and lengthens the trail. The budget is cleared again below
  // because the last simplification refilled it, so only the flag can keep the clause.
  ASSERT_TRUE(addClause(s, {3}));
  engineState(s).rootSimplifyBudget = 0;
  ASSERT_TRUE(s.simplifyRoot());
  EXPECT_EQ(engineState(s).clauses.size(), 1) << "input clauses are kept when asked to";
}

TEST(EngineSimplify, ConflictAtRootMakesTheEngineInconsistent) {
  Solver s;
  addVariables(s, 2);
  ASSERT_TRUE(addClause(s, {1, 2}));
  ASSERT_TRUE(addClause(s, {1, -2}));
  // Nothing is propagated yet, so simplifyRoot has to do it: -1 makes (1 2) imply 2 and (1 -2)
  // imply -2.
  s.enqueue(lit(-1));  // as a front end might assign at level 0
  EXPECT_FALSE(s.simplifyRoot());
  EXPECT_FALSE(engineState(s).consistent);
  EXPECT_FALSE(s.simplifyRoot());
}

TEST(EngineGarbage, CompactionStartsPastTheWastedFraction) {
  Solver s;
  ASSERT_EQ(engineState(s).garbageFraction, 0.2);
  addVariables(s, 30);
  std::vector<ClauseRef> refs;
  for (int i = 0; i < 10; i++) {
    ASSERT_TRUE(addClause(s, {3 * i + 1, 3 * i + 2, 3 * i + 3}));
    refs.push_back(engineState(s).clauses.last());
  }
  ASSERT_EQ(engineState(s).arena.size, 60u);
  s.deleteClause(refs[0], false);
  s.deleteClause(refs[1], false);
  s.compactIfWasteful();
  EXPECT_EQ(engineState(s).arena.wasted, 12u) << "exactly a fifth wasted: no compaction";
  // Now 18 of 60 words are wasted, more than the 12 allowed, and compaction leaves 42.
  s.deleteClause(refs[2], false);
  // The list must hold only live clauses before compaction, which relocates the references found
  // in it.
  engineState(s).clauses.clear();
  for (int i = 3; i < 10; i++) engineState(s).clauses.push(refs[i]);
  s.compactIfWasteful();
  EXPECT_EQ(engineState(s).arena.wasted, 0u);
  EXPECT_EQ(engineState(s).arena.size, 42u);
  ASSERT_EQ(engineState(s).clauses.size(), 7);
  for (int i = 0; i < 7; i++) {
    // The first three clauses are gone, so entry 0 is the old fourth clause, (10 11 12).
    int base = 3 * (i + 3);
    EXPECT_EQ(literalsOf(s, engineState(s).clauses[i]), (std::vector<int>{base + 1, base + 2, base + 3}));
  }
}

TEST(EngineGarbage, ReferencesFollowTheirClauses) {
  Solver s;
  addVariables(s, 8);
  ASSERT_TRUE(addClause(s, {1, 2, 3}));
  ClauseRef dropped = engineState(s).clauses[0];
  ASSERT_TRUE(addClause(s, {-4, 5, 6}));
  ClauseRef longReason = engineState(s).clauses[1];
  ASSERT_TRUE(addClause(s, {-4, 7}));
  ClauseRef binaryReason = engineState(s).clauses[2];
  ClauseRef learnt = addLearnt(s, {-5, -6, 8}, 3);
  engineState(s).arena[learnt].activity() = 3.0f;

  // Level 1: 4 implies 7; level 2: -5 implies 6 through (-4 5 6).
  ASSERT_EQ(decide(s, 4), noClause);
  ASSERT_EQ(decide(s, -5), noClause);
  ASSERT_TRUE(s.isTrue(lit(6)));
  ASSERT_EQ(s.reasonOf(5), longReason);
  ASSERT_EQ(s.reasonOf(6), binaryReason);

  // The dropped clause was allocated first, so compaction shifts every remaining clause and no old
  // reference stays valid.
  s.deleteClause(dropped, false);
  engineState(s).clauses.clear();
  engineState(s).clauses.push(longReason);
  engineState(s).clauses.push(binaryReason);
  s.collectGarbage();

  EXPECT_EQ(engineState(s).arena.wasted, 0u);
  EXPECT_EQ(engineState(s).arena.size, 6u + 5u + 7u);
  // The order is the one propagation left, with the implied 6 in position 0; compaction must copy
  // it unchanged.
  EXPECT_EQ(literalsOf(s, s.reasonOf(5)), (std::vector<int>{6, 5, -4}));
  EXPECT_EQ(literalsOf(s, s.reasonOf(6)), (std::vector<int>{-4, 7}));
  EXPECT_EQ(s.reasonOf(5), engineState(s).clauses[0]);
  EXPECT_EQ(s.reasonOf(6), engineState(s).clauses[1]);
  EXPECT_EQ(engineState(s).arena[engineState(s).learntClauses[0]].activity(), 3.0f);
  EXPECT_EQ(engineState(s).arena[engineState(s).learntClauses[0]].lbd, 3u);

  // The relocated watches still propagate: 5 then 6 imply 8 through the
  // learnt clause.
  s.backtrackTo(1);
  ASSERT_EQ(decide(s, 5), noClause);
  ASSERT_EQ(decide(s, 6), noClause);
  EXPECT_TRUE(s.isTrue(lit(8)));
  EXPECT_EQ(s.reasonOf(7), engineState(s).learntClauses[0]);
}

}  // namespace
