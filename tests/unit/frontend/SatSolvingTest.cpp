// SAT-mode solving below the output: blocking clauses of the model
// enumeration, model storage with completion of eliminated variables, and
// the interrupt flag.
#include <gtest/gtest.h>

#include <initializer_list>

#include "frontend/SatSolver.h"
#include "support/LayerAccess.h"
#include "support/Literals.h"

namespace {

using cdcl::Literal;
using tessar::SatSolver;

using testsupport::lit;

// Literals are signed and count variables from 1. Missing variables are created up to the largest
// one named before the literal is pushed, so {-3, -2, 4} on an empty solver creates four. The
// scratch vector is shared solver state, hence the clear first.
void addClause(SatSolver& solver, std::initializer_list<int> literals) {
  engineState(solver).scratchClause.clear();
  for (int l : literals) {
    while (solver.variableCount() < std::abs(l)) solver.addVariable();
    engineState(solver).scratchClause.push(lit(l));
  }
  solver.addClauseVector(engineState(solver).scratchClause);
}

// Reads the stored model, so storeModel must have run. Variable l sits at index |l| - 1, and an
// undefined value satisfies neither sign, so a gap in the model fails the clause unless another
// literal holds.
bool modelSatisfies(const SatSolver& solver, std::initializer_list<std::initializer_list<int>> clauses) {
  for (auto clause : clauses) {
    bool satisfied = false;
    for (int l : clause)
      satisfied |= engineState(solver).model[std::abs(l) - 1] == (l > 0 ? cdcl::valueTrue : cdcl::valueFalse);
    if (!satisfied) return false;
  }
  return true;
}

TEST(FrontendSatSolving, BlockingClauseNegatesTheDecisionsDeepestFirst) {
  SatSolver solver;
  simpState(solver).useElimination = false;
  addClause(solver, {1, 2, 3, 4, 5});
  ASSERT_TRUE(solver.eliminate(true));
  ASSERT_EQ(solver.solveOnce(), cdcl::valueTrue);
  int levels = solver.decisionLevel();
  // A single decision would be blocked by a unit instead of a learnt clause, so the checks below
  // need at least two levels.
  ASSERT_GE(levels, 2);
  cdcl::Vector<Literal> decisions;
  // trailLimits[k] is the trail position where level k + 1 starts, which holds its decision. The
  // decisions are copied now because blocking backtracks and shortens the trail.
  for (int k = 0; k < levels; k++) decisions.push(engineState(solver).trail[engineState(solver).trailLimits[k]]);

  int learntBefore = engineState(solver).learntClauses.size();
  solver.blockCurrentModel();
  ASSERT_EQ(engineState(solver).learntClauses.size(), learntBefore + 1);
  cdcl::ClauseRef ref = engineState(solver).learntClauses.last();
  const cdcl::Clause& clause = engineState(solver).arena[ref];
  ASSERT_EQ(int(clause.size), levels);
  // With three decisions d1, d2, d3 the clause reads not d3, not d2, not d1.
  for (int k = 0; k < levels; k++) EXPECT_EQ(clause[k], cdcl::negate(decisions[levels - 1 - k])) << k;
  EXPECT_TRUE(clause.isLearnt);
  EXPECT_EQ(clause.lbd, 0u);
  // The clause is the reason of its first literal, one level up.
  EXPECT_EQ(solver.decisionLevel(), levels - 1);
  // The decisions of the remaining levels still stand, so every other literal is false and the
  // first is forced.
  EXPECT_TRUE(solver.isTrue(clause[0]));
  EXPECT_EQ(solver.reasonOf(cdcl::variableOf(clause[0])), ref);

  // Reduction never removes it, not even when it is no longer a reason.
  solver.backtrackTo(0);
  solver.reduceLearnts();
  bool kept = false;
  for (cdcl::ClauseRef r : engineState(solver).learntClauses) kept |= r == ref;
  EXPECT_TRUE(kept);
}

TEST(FrontendSatSolving, SingleDecisionIsBlockedByAUnit) {
  SatSolver solver;
  simpState(solver).useElimination = false;
  addClause(solver, {1, 2});
  // Together the two clauses make exactly one of the variables true, so either decision propagates
  // the other variable and there are just two models.
  addClause(solver, {-1, -2});
  ASSERT_TRUE(solver.eliminate(true));
  ASSERT_EQ(solver.solveOnce(), cdcl::valueTrue);
  ASSERT_EQ(solver.decisionLevel(), 1);
  Literal decision = engineState(solver).trail[engineState(solver).trailLimits[0]];
  solver.blockCurrentModel();
  EXPECT_EQ(solver.decisionLevel(), 0);
  EXPECT_TRUE(solver.isTrue(cdcl::negate(decision)));
  EXPECT_EQ(solver.reasonOf(cdcl::variableOf(decision)), cdcl::noClause);
  // The other model remains, now without a decision: it is the last one,
  // and blocking it leaves nothing.
  solver.resumeSolve();
  EXPECT_EQ(solver.solveResult(), cdcl::valueTrue);
  EXPECT_EQ(solver.decisionLevel(), 0);
  // With no decision to negate, nothing is left to satisfy, and the solver becomes inconsistent.
  solver.blockCurrentModel();
  solver.resumeSolve();
  EXPECT_EQ(solver.solveResult(), cdcl::valueFalse);
  EXPECT_FALSE(solver.isConsistent());
}

TEST(FrontendSatSolving, StoredModelCompletesEliminatedVariables) {
  SatSolver solver;
  addClause(solver, {1, 2});
  addClause(solver, {-1, 3});
  addClause(solver, {-3, -2, 4});
  ASSERT_TRUE(solver.eliminate(true));
  ASSERT_EQ(solver.solveOnce(), cdcl::valueTrue);
  solver.storeModel();
  ASSERT_EQ(engineState(solver).model.size(), 4);
  // Checked against the clauses as added, not as simplified, so a wrongly completed variable shows
  // up here.
  EXPECT_TRUE(modelSatisfies(solver, {{1, 2}, {-1, 3}, {-3, -2, 4}}));
}

TEST(FrontendSatSolving, InterruptStopsEveryLaterRun) {
  SatSolver solver;
  simpState(solver).useElimination = false;
  addClause(solver, {1, 2, 3});
  addClause(solver, {-1, -2});
  ASSERT_TRUE(solver.eliminate(true));
  solver.interrupt();
  EXPECT_EQ(solver.solveOnce(), cdcl::valueUndefined);
  // The second run shows that the first did not clear the flag.
  EXPECT_EQ(solver.solveOnce(), cdcl::valueUndefined);
  EXPECT_TRUE(solver.isConsistent());
}

TEST(FrontendSatSolving, InconsistentClauseSetIsFalseWithoutSearch) {
  SatSolver solver;
  addClause(solver, {1});
  addClause(solver, {-1});
  // The two units already contradict each other while being added, before any solve call.
  EXPECT_FALSE(solver.isConsistent());
  EXPECT_EQ(solver.solveOnce(), cdcl::valueFalse);
  EXPECT_TRUE(engineState(solver).finalConflict.empty());
}

}  // namespace
