// Conflict analysis on hand-built trails: the first UIP, minimisation by
// mode, binary-clause minimisation, LBD re-measurement with protection, and
// the calling points of the front-end hooks.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace {

using namespace cdcl;
using namespace enginetest;

// Builds trails by hand: decisions and implications without propagation.
struct Trail {
  Solver& s;
  void decide(int x) {
    s.openDecisionLevel();
    s.enqueue(lit(x));
  }
  void imply(int x, ClauseRef reason) { s.enqueue(lit(x), reason); }
};

ClauseRef lastClause(Solver& s) { return engineState(s).clauses.last(); }

TEST(EngineAnalysis, DecisionAloneAtTheConflictLevelIsTheUip) {
  Solver s;
  addVariables(s, 2);
  ASSERT_TRUE(addClause(s, {-1, -2}));
  Trail t{s};
  t.decide(1);
  t.decide(2);
  Vector<Literal> learnt, selectors;
  AnalysisResult r = s.analyzeConflict(lastClause(s), learnt, selectors);
  EXPECT_EQ(toDimacs(learnt), (std::vector<int>{-2, -1}));
  EXPECT_EQ(r.backjumpLevel, 1);
  EXPECT_EQ(r.lbd, 2u);
  EXPECT_EQ(r.nonSelectorCount, 2);
  EXPECT_TRUE(selectors.empty());
  for (int v = 0; v < 2; v++) EXPECT_FALSE(s.isMarkedForAnalysis(v)) << "marks are cleared";
  EXPECT_EQ(engineState(s).inputClausesUsed, 1u);
  EXPECT_EQ(engineState(s).arena[lastClause(s)].usedInAnalysis, 1u);
}

TEST(EngineAnalysis, ResolvesToTheFirstUipAndSkipsLevelZero) {
  Solver s;
  addVariables(s, 5);
  ASSERT_TRUE(addClause(s, {-3, -4, -1, -5}));
  ClauseRef conflict = lastClause(s);
  ASSERT_TRUE(addClause(s, {5}));  // level 0
  ASSERT_TRUE(addClause(s, {-2, 3}));
  ClauseRef r3 = lastClause(s);
  ASSERT_TRUE(addClause(s, {-2, 4}));
  ClauseRef r4 = lastClause(s);
  Trail t{s};
  t.decide(1);
  t.decide(2);
  t.imply(3, r3);
  t.imply(4, r4);
  Vector<Literal> learnt, selectors;
  AnalysisResult r = s.analyzeConflict(conflict, learnt, selectors);
  // 3 and 4 resolve away to the decision 2; 5 is at level 0.
  EXPECT_EQ(toDimacs(learnt), (std::vector<int>{-2, -1}));
  EXPECT_EQ(r.backjumpLevel, 1);
}

TEST(EngineAnalysis, LearntUnitJumpsToLevelZero) {
  Solver s;
  addVariables(s, 3);
  ASSERT_TRUE(addClause(s, {-1, 2}));
  ASSERT_TRUE(addClause(s, {-1, 3}));
  ASSERT_TRUE(addClause(s, {-1, -2, -3}));
  ClauseRef conflict = decide(s, 1);
  ASSERT_EQ(conflict, lastClause(s));
  Vector<Literal> learnt, selectors;
  AnalysisResult r = s.analyzeConflict(conflict, learnt, selectors);
  EXPECT_EQ(toDimacs(learnt), (std::vector<int>{-1}));
  EXPECT_EQ(r.backjumpLevel, 0);
  EXPECT_EQ(r.lbd, 1u);
}

struct MinimisationCase {
  int ccminMode;
  size_t expectedSize;
};

class EngineMinimisation : public ::testing::TestWithParam<MinimisationCase> {};

// 1 implies 2 at level 1; the decision 3 at level 2 conflicts with both.
// The literal -2 is implied by -1, which is already in the clause.
TEST_P(EngineMinimisation, ImpliedLowerLevelLiteralIsRemoved) {
  MinimisationCase k = GetParam();
  Solver s;
  engineState(s).ccminMode = k.ccminMode;
  addVariables(s, 3);
  ASSERT_TRUE(addClause(s, {-1, 2}));
  ClauseRef reason = lastClause(s);
  ASSERT_TRUE(addClause(s, {-3, -1, -2}));
  Trail t{s};
  t.decide(1);
  t.imply(2, reason);
  t.decide(3);
  Vector<Literal> learnt, selectors;
  s.analyzeConflict(lastClause(s), learnt, selectors);
  EXPECT_EQ(size_t(learnt.size()), k.expectedSize);
  EXPECT_EQ(learnt[0], lit(-3));
  EXPECT_EQ(engineState(s).literalsBeforeMinimisation, 3u);
  EXPECT_EQ(engineState(s).literalsAfterMinimisation, uint64_t(k.expectedSize));
  for (int v = 0; v < 3; v++) EXPECT_FALSE(s.isMarkedForAnalysis(v));
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineMinimisation,
                         ::testing::Values(MinimisationCase{0, 3}, MinimisationCase{1, 2}, MinimisationCase{2, 2}));

TEST(EngineMinimisation, RecursionFailsOnADecisionOutsideTheClause) {
  // Decisions 1, 2, 4 on levels 1 to 3; 3 is implied by 1 and 2 on level 2.
  // The clause (-4 -1 -3) keeps -3: its reason leads to the decision 2,
  // which is not in the clause.
  Solver s;
  addVariables(s, 4);
  ASSERT_TRUE(addClause(s, {-1, -2, 3}));
  ClauseRef reason = lastClause(s);
  ASSERT_TRUE(addClause(s, {-4, -1, -3}));
  Trail t{s};
  t.decide(1);
  t.decide(2);
  // Long reasons hold the implied literal in position 0.
  Clause& c = engineState(s).arena[reason];
  c[0] = lit(3);
  c[2] = lit(-1);
  t.imply(3, reason);
  t.decide(4);
  Vector<Literal> learnt, selectors;
  s.analyzeConflict(lastClause(s), learnt, selectors);
  EXPECT_EQ(learnt.size(), 3);
  for (int v = 0; v < 4; v++) EXPECT_FALSE(s.isMarkedForAnalysis(v));
}

struct BinaryCase {
  int ccminMode;
  bool incremental;
  std::vector<int> learnt;
};

class EngineBinaryMinimisation : public ::testing::TestWithParam<BinaryCase> {};

// Decisions 1, 2, 3 on levels 1 to 3; 3 implies 4; (-3 -4 -1 -2) conflicts.
// The learnt clause (-3 -1 -2) loses -1 because (-3 1) is a clause and 1 is
// true. Incremental mode never shortens this way.
TEST_P(EngineBinaryMinimisation, TwoLiteralClausesRemoveLiterals) {
  BinaryCase k = GetParam();
  Solver s;
  engineState(s).ccminMode = k.ccminMode;
  if (k.incremental) s.setIncrementalMode();
  addVariables(s, 4);
  ASSERT_TRUE(addClause(s, {-3, 4}));
  ClauseRef reason = lastClause(s);
  ASSERT_TRUE(addClause(s, {-3, 1}));
  ASSERT_TRUE(addClause(s, {-3, -4, -1, -2}));
  Trail t{s};
  t.decide(1);
  t.decide(2);
  t.decide(3);
  t.imply(4, reason);
  Vector<Literal> learnt, selectors;
  AnalysisResult r = s.analyzeConflict(lastClause(s), learnt, selectors);
  EXPECT_EQ(toDimacs(learnt), k.learnt);
  EXPECT_EQ(r.backjumpLevel, 2);
  EXPECT_EQ(engineState(s).binaryMinimisations, k.learnt.size() == 2 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineBinaryMinimisation,
                         ::testing::Values(BinaryCase{0, false, {-3, -2}}, BinaryCase{2, false, {-3, -2}},
                                           BinaryCase{0, true, {-3, -2, -1}}));

struct LbdCase {
  uint32_t lbdBefore;
  int minLbdFrozen;
  uint32_t lbdAfter;
  uint32_t deletableAfter;
};

class EngineLbdUpdate : public ::testing::TestWithParam<LbdCase> {};

// A learnt clause whose literals all sit on one level takes part in the
// conflict: its LBD is re-measured as 1.
TEST_P(EngineLbdUpdate, LearntClauseInAnalysisIsReMeasured) {
  LbdCase k = GetParam();
  Solver s;
  engineState(s).minLBDFrozenClause = k.minLbdFrozen;
  addVariables(s, 3);
  ASSERT_TRUE(addClause(s, {-1, 2}));
  ASSERT_TRUE(addClause(s, {-1, 3}));
  ClauseRef learntRef = addLearnt(s, {-1, -2, -3}, k.lbdBefore);
  ClauseRef conflict = decide(s, 1);
  ASSERT_EQ(conflict, learntRef);
  Vector<Literal> learnt, selectors;
  s.analyzeConflict(conflict, learnt, selectors);
  EXPECT_EQ(engineState(s).arena[learntRef].lbd, k.lbdAfter);
  EXPECT_EQ(engineState(s).arena[learntRef].deletable, k.deletableAfter);
  EXPECT_GT(engineState(s).arena[learntRef].activity(), 0.0f) << "a learnt clause in the analysis is bumped";
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineLbdUpdate,
                         ::testing::Values(LbdCase{3, 30, 1, 0},    // dropped and protected
                                           LbdCase{2, 30, 2, 1},    // 2 is never re-measured
                                           LbdCase{40, 30, 1, 1},   // above the freeze bound
                                           LbdCase{30, 30, 1, 0}));

TEST(EngineActivity, BumpsRescaleActivitiesAndKeepHeapOrder) {
  Solver s;
  addVariables(s, 3);
  engineState(s).variableIncrement = 1e99;
  s.bumpVariable(1);
  for (int i = 0; i < 20; i++) s.bumpVariable(2);
  EXPECT_LT(engineState(s).variableActivity[2], 1e100);
  EXPECT_LT(engineState(s).variableIncrement, 1e99);
  EXPECT_GT(engineState(s).variableActivity[2], engineState(s).variableActivity[1]);
  EXPECT_EQ(engineState(s).decisionHeap[0], 2);

  ClauseRef ref = addLearnt(s, {1, 2, 3}, 3);
  engineState(s).clauseIncrement = 5e19;
  for (int i = 0; i < 3; i++) s.bumpClause(engineState(s).arena[ref]);
  EXPECT_LT(engineState(s).arena[ref].activity(), 1e20f);
  EXPECT_LT(engineState(s).clauseIncrement, 1.0);
}

// A front end with a constraint that is not a clause: it reports "1 and 2
// together" as its own conflict, or implies one variable from 1 and 2.
class HookedSolver : public Solver {
 public:
  bool conflictPending = false;
  int explainConflictCalls = 0;
  int explainLiteralCalls = 0;
  Variable impliedByFrontEnd = -1;

  bool explainConflict(Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) override {
    explainConflictCalls++;
    if (!conflictPending) return false;
    conflictPending = false;
    analyzeReasonLiteral(lit(-1), learnt, selectors, pathCount);
    analyzeReasonLiteral(lit(-2), learnt, selectors, pathCount);
    return true;
  }
  bool explainLiteral(Literal p, Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) override {
    explainLiteralCalls++;
    if (variableOf(p) != impliedByFrontEnd) return false;
    // 3 <- 1 and 2
    analyzeReasonLiteral(lit(-1), learnt, selectors, pathCount);
    analyzeReasonLiteral(lit(-2), learnt, selectors, pathCount);
    return true;
  }
};

TEST(EngineAnalysisHooks, FrontEndConflictIsExplainedByTheHook) {
  HookedSolver s;
  addVariables(s, 2);
  Trail t{s};
  t.decide(1);
  t.decide(2);
  s.conflictPending = true;
  Vector<Literal> learnt, selectors;
  AnalysisResult r = s.analyzeConflict(frontEndConflict, learnt, selectors);
  EXPECT_EQ(toDimacs(learnt), (std::vector<int>{-2, -1}));
  EXPECT_EQ(r.backjumpLevel, 1);
  EXPECT_EQ(s.explainConflictCalls, 1);
  EXPECT_EQ(s.explainLiteralCalls, 1);
}

TEST(EngineAnalysisHooks, ExplainedLiteralIsExpandedInsteadOfItsReason) {
  HookedSolver s;
  addVariables(s, 3);
  ASSERT_TRUE(addClause(s, {-3, -1}));
  ClauseRef conflict = lastClause(s);
  Trail t{s};
  t.decide(1);
  t.decide(2);
  t.imply(3, noClause);  // implied by the front end from 1 and 2
  s.impliedByFrontEnd = 2;
  Vector<Literal> learnt, selectors;
  AnalysisResult r = s.analyzeConflict(conflict, learnt, selectors);
  // Without the hook 3 would be the first UIP; expanded, the decision 2 is.
  EXPECT_EQ(toDimacs(learnt), (std::vector<int>{-2, -1}));
  EXPECT_EQ(r.backjumpLevel, 1);
  EXPECT_EQ(s.explainConflictCalls, 0) << "a clause conflict is read from its clause";
  EXPECT_EQ(s.explainLiteralCalls, 2);
}

// The hooks are asked only about what a front end may have made: its own
// conflicts and literals without a clause reason. A clause conflict and a
// literal implied by a clause are resolved from their clauses.
TEST(EngineAnalysisHooks, ClauseConflictsAndReasonsAreNotHandedToTheHooks) {
  HookedSolver s;
  addVariables(s, 4);
  ASSERT_TRUE(addClause(s, {-2, 4}));
  const ClauseRef reason = lastClause(s);
  ASSERT_TRUE(addClause(s, {-4, -1}));
  const ClauseRef conflict = lastClause(s);
  Trail t{s};
  t.decide(1);
  t.decide(2);
  t.imply(4, reason);
  s.impliedByFrontEnd = 3;  // the hook would claim 4, whose reason is a clause
  Vector<Literal> learnt, selectors;
  AnalysisResult r = s.analyzeConflict(conflict, learnt, selectors);
  EXPECT_EQ(toDimacs(learnt), (std::vector<int>{-4, -1}));
  EXPECT_EQ(r.backjumpLevel, 1);
  EXPECT_EQ(s.explainConflictCalls, 0);
  EXPECT_EQ(s.explainLiteralCalls, 0);
}

}  // namespace
