// Input clause insertion, propagation over both watch families, and
// backtracking with the three phase-saving modes.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace {

using namespace cdcl;
using namespace enginetest;

TEST(EngineAddClause, TautologiesDuplicatesAndFalseLiterals) {
  Solver s;
  addVariables(s, 3);
  EXPECT_TRUE(addClause(s, {1, -1}));
  EXPECT_TRUE(addClause(s, {2, 3, -2}));
  EXPECT_EQ(engineState(s).clauses.size(), 0) << "tautologies are not stored";

  EXPECT_TRUE(addClause(s, {1, 1, 2}));
  ASSERT_EQ(engineState(s).clauses.size(), 1);
  EXPECT_EQ(literalsOf(s, engineState(s).clauses[0]), (std::vector<int>{1, 2}));

  // A unit is assigned at level 0 and propagated at once.
  EXPECT_TRUE(addClause(s, {-1}));
  EXPECT_TRUE(s.isTrue(lit(2)));
  EXPECT_EQ(s.levelOf(1), 0);
  // Satisfied at level 0: nothing stored; false literals are dropped.
  EXPECT_TRUE(addClause(s, {2, 3}));
  EXPECT_TRUE(addClause(s, {1, 3, -2, 3}));
  EXPECT_EQ(engineState(s).clauses.size(), 1);
  EXPECT_TRUE(s.isTrue(lit(3))) << "(1 3 -2) shrinks to the unit (3)";
  EXPECT_TRUE(engineState(s).consistent);
}

TEST(EngineAddClause, AllFalseMakesTheEngineInconsistent) {
  Solver s;
  addVariables(s, 2);
  ASSERT_TRUE(addClause(s, {-1}));
  ASSERT_TRUE(addClause(s, {-2}));
  EXPECT_FALSE(addClause(s, {1, 2}));
  EXPECT_FALSE(engineState(s).consistent);
  EXPECT_FALSE(addClause(s, {1, -2})) << "an inconsistent engine refuses every clause";
}

TEST(EngineAddClause, EmptyClauseAndConflictingUnits) {
  Solver empty;
  EXPECT_FALSE(addClause(empty, {}));
  EXPECT_FALSE(engineState(empty).consistent);

  Solver s;
  addVariables(s, 2);
  ASSERT_TRUE(addClause(s, {1, 2}));
  ASSERT_TRUE(addClause(s, {1, -2}));
  EXPECT_FALSE(addClause(s, {-1})) << "the unit propagates into a conflict";
  EXPECT_FALSE(engineState(s).consistent);
}

TEST(EnginePropagation, BinaryConflictReturnsBeforeLongClauses) {
  Solver s;
  addVariables(s, 4);
  ASSERT_TRUE(addClause(s, {-1, 2}));
  ASSERT_TRUE(addClause(s, {-1, 3, 4}));
  ClauseRef binary = engineState(s).clauses[0];
  ClauseRef ternary = engineState(s).clauses[1];

  // Both literals are on the trail before propagation: processing 1 finds
  // (-1 2) false in its two-literal list.
  s.openDecisionLevel();
  s.enqueue(lit(1));
  s.enqueue(lit(-2));
  EXPECT_EQ(s.propagate(), binary);
  EXPECT_EQ(engineState(s).propagations, 0u) << "counters of the call are not added";
  EXPECT_EQ(engineState(s).propagationHead, 1) << "the head stays just past the literal";
  // The long clause was not visited: its literals and its watch are as stored.
  EXPECT_EQ(literalsOf(s, ternary), (std::vector<int>{-1, 3, 4}));
  ASSERT_EQ(engineState(s).longWatches[lit(1)].size(), 1);
  EXPECT_EQ(engineState(s).longWatches[lit(1)][0].ref, ternary);
  EXPECT_TRUE(s.isUnassigned(lit(3)));
}

TEST(EnginePropagation, BinaryImplicationsCarryTheirClauseAsReason) {
  Solver s;
  addVariables(s, 3);
  ASSERT_TRUE(addClause(s, {-1, 2}));
  ASSERT_TRUE(addClause(s, {-2, 3}));
  ASSERT_EQ(decide(s, 1), noClause);
  EXPECT_TRUE(s.isTrue(lit(2)));
  EXPECT_TRUE(s.isTrue(lit(3)));
  EXPECT_EQ(s.reasonOf(1), engineState(s).clauses[0]);
  EXPECT_EQ(s.reasonOf(2), engineState(s).clauses[1]);
  EXPECT_EQ(s.levelOf(2), 1);
  EXPECT_EQ(engineState(s).propagations, 3u);
}

TEST(EnginePropagation, LongClausesMoveWatchesThenBecomeUnitOrConflict) {
  Solver s;
  addVariables(s, 4);
  ASSERT_TRUE(addClause(s, {1, 2, 3, 4}));
  ClauseRef ref = engineState(s).clauses[0];
  ASSERT_EQ(decide(s, -1), noClause);
  EXPECT_EQ(engineState(s).longWatches[lit(-1)].size(), 0) << "the watch moved away from the false literal";
  ASSERT_EQ(decide(s, -2), noClause);
  ASSERT_EQ(decide(s, -3), noClause);
  EXPECT_TRUE(s.isTrue(lit(4)));
  EXPECT_EQ(s.reasonOf(3), ref);
  EXPECT_EQ(engineState(s).arena[ref][0], lit(4)) << "the implied literal is watched in position 0";

  s.backtrackTo(2);
  EXPECT_TRUE(s.isUnassigned(lit(4)));
  s.openDecisionLevel();
  s.enqueue(lit(-4));
  s.enqueue(lit(-3));
  EXPECT_EQ(s.propagate(), ref);
  EXPECT_EQ(engineState(s).propagationHead, engineState(s).trail.size()) << "a long conflict ends the propagation";
}

TEST(EnginePropagation, TrueGuardSkipsTheClause) {
  Solver s;
  addVariables(s, 4);
  ASSERT_TRUE(addClause(s, {1, 2, 3}));
  ClauseRef ref = engineState(s).clauses[0];
  // Watches on 1 and 2; the entry in the list of -1 is guarded by 2.
  ASSERT_EQ(engineState(s).longWatches[lit(-1)].size(), 1);
  EXPECT_EQ(engineState(s).longWatches[lit(-1)][0].guard, lit(2));
  ASSERT_EQ(decide(s, 2), noClause);
  ASSERT_EQ(decide(s, -1), noClause);
  EXPECT_EQ(literalsOf(s, ref), (std::vector<int>{1, 2, 3})) << "the clause memory was not touched";
}

TEST(EnginePropagation, IncrementalModeKeepsWatchingNonSelectors) {
  // Selectors are the variables above the threshold; while the assumptions
  // are decided, a non-selector is preferred as the new watch, past them
  // the first non-false literal is taken.
  for (bool duringAssumptions : {true, false}) {
    Solver s;
    addVariables(s, 5);
    s.setIncrementalMode();
    engineState(s).selectorThreshold = 3;  // variable 4 (DIMACS 5) is a selector
    Vector<Literal> literals;
    for (int x : {1, 2, 5, 3}) literals.push(lit(x));
    ClauseRef ref = engineState(s).arena.allocate(literals, false);
    s.watchClause(ref);
    if (duringAssumptions) engineState(s).assumptions.push(lit(-1));
    ASSERT_EQ(decide(s, -1), noClause);
    EXPECT_EQ(engineState(s).arena[ref][1], duringAssumptions ? lit(3) : lit(5)) << duringAssumptions;
  }
}

struct PhaseCase {
  int mode;
  uint8_t first, second, implied;  // saved phases after backtracking to 0
};

class EnginePhaseSaving : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(EnginePhaseSaving, BacktrackSavesPhasesByMode) {
  PhaseCase k = GetParam();
  Solver s;
  engineState(s).phaseSaving = k.mode;
  for (int i = 0; i < 3; i++) s.createVariable(true, true);  // saved phase: negative
  ASSERT_TRUE(addClause(s, {-2, 3}));
  ASSERT_EQ(decide(s, 1), noClause);
  ASSERT_EQ(decide(s, 2), noClause);
  ASSERT_TRUE(s.isTrue(lit(3)));
  s.backtrackTo(0);
  EXPECT_EQ(engineState(s).trail.size(), 0);
  EXPECT_EQ(s.decisionLevel(), 0);
  EXPECT_EQ(engineState(s).propagationHead, 0);
  EXPECT_EQ(engineState(s).savedPhase[0], k.first);
  EXPECT_EQ(engineState(s).savedPhase[1], k.second);
  EXPECT_EQ(engineState(s).savedPhase[2], k.implied);
  EXPECT_EQ(engineState(s).trail.begin()[2], lit(3)) << "undone trail entries stay readable";
}

// Mode 1 keeps only the literals after the start of the deepest level, so
// neither decision keeps its phase.
INSTANTIATE_TEST_SUITE_P(Modes, EnginePhaseSaving,
                         ::testing::Values(PhaseCase{0, 1, 1, 1}, PhaseCase{1, 1, 1, 0}, PhaseCase{2, 0, 0, 0}));

TEST(EngineAssignment, BacktrackReturnsVariablesToTheHeap) {
  Solver s;
  addVariables(s, 3);
  while (!engineState(s).decisionHeap.empty()) engineState(s).decisionHeap.removeFirst(engineState(s).decisionOrder());
  ASSERT_EQ(decide(s, 1), noClause);
  s.backtrackTo(1);  // not below the current level: nothing happens
  EXPECT_TRUE(s.isTrue(lit(1)));
  s.backtrackTo(0);
  EXPECT_TRUE(engineState(s).decisionHeap.contains(0));
  EXPECT_FALSE(engineState(s).decisionHeap.contains(1));
}

// The undone decision variables go back into the heap last trail entry
// first; with equal activities that order decides which comes out first.
TEST(EngineAssignment, BacktrackRefillsTheHeapFromTheEndOfTheTrail) {
  Solver s;
  addVariables(s, 3);
  while (!engineState(s).decisionHeap.empty()) engineState(s).decisionHeap.removeFirst(engineState(s).decisionOrder());
  for (int v = 1; v <= 3; v++) ASSERT_EQ(decide(s, v), noClause);
  s.backtrackTo(0);
  IndexedHeap& heap = engineState(s).decisionHeap;
  // Inserted as 2, 1, 0; ties never move, so the root is 2 and then the
  // last element, 0, takes its place.
  EXPECT_EQ(heap.removeFirst(engineState(s).decisionOrder()), 2);
  EXPECT_EQ(heap.removeFirst(engineState(s).decisionOrder()), 0);
  EXPECT_EQ(heap.removeFirst(engineState(s).decisionOrder()), 1);
}

// Phase saving of the deepest level only, when that level is empty (an
// assumption found true opens one): the earlier levels are undone and keep
// no phase.
TEST(EngineAssignment, BacktrackOverAnEmptyDeepestLevel) {
  Solver s;
  engineState(s).phaseSaving = 1;
  addVariables(s, 2);
  ASSERT_EQ(decide(s, -1), noClause);
  ASSERT_EQ(decide(s, -2), noClause);
  s.openDecisionLevel();
  s.backtrackTo(0);
  EXPECT_TRUE(s.isUnassigned(lit(1)));
  EXPECT_TRUE(s.isUnassigned(lit(2)));
  EXPECT_EQ(engineState(s).savedPhase[0], 0);
  EXPECT_EQ(engineState(s).savedPhase[1], 0);
  EXPECT_TRUE(engineState(s).decisionHeap.contains(0));
  EXPECT_TRUE(engineState(s).decisionHeap.contains(1));
}

TEST(EngineAssignment, DecisionVariableCountAndHeap) {
  Solver s;
  s.createVariable(false, true);
  s.createVariable(false, false);
  EXPECT_EQ(engineState(s).decisionVariableCount, 1u);
  EXPECT_TRUE(engineState(s).decisionHeap.contains(0));
  EXPECT_FALSE(engineState(s).decisionHeap.contains(1));
  s.markDecisionVariable(1, true);
  s.markDecisionVariable(1, true);
  EXPECT_EQ(engineState(s).decisionVariableCount, 2u);
  s.markDecisionVariable(0, false);
  EXPECT_EQ(engineState(s).decisionVariableCount, 1u);
}

TEST(EngineAssignment, RandomDrawsFollowTheSeedRecurrence) {
  Solver s;
  engineState(s).randomSeed = 91648253;
  double expectedSeed = 91648253.0 * 1389796;
  expectedSeed -= double(int64_t(expectedSeed / 2147483647)) * 2147483647;
  EXPECT_DOUBLE_EQ(s.randomDraw(), expectedSeed / 2147483647);
  for (int i = 0; i < 1000; i++) {
    double d = s.randomDraw();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    int index = s.randomIndex(7);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 7);
  }
  engineState(s).randomSeed = 1e300;  // an absurd seed still yields draws in [0, 1)
  for (int i = 0; i < 10; i++) {
    double d = s.randomDraw();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
}

TEST(EngineAssignment, DeepAssumptionLevelsGrowTheLevelStamps) {
  Solver s;
  addVariables(s, 1);
  for (int i = 0; i < 10; i++) s.openDecisionLevel();
  EXPECT_GE(engineState(s).levelStamp.size(), 11);
  s.enqueue(lit(1));
  EXPECT_EQ(s.computeLbd(engineState(s).trail.begin(), 1), 1u);
}

}  // namespace
