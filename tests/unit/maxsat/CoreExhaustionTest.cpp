// Core exhaustion after an oll core: the totalizer's soft output is probed
// alone and paid into the lower bound exactly as often as the hard clauses
// force one more false soft literal of the core.
#include <gtest/gtest.h>

#include <string>

#include "CoreSetup.h"

namespace {

using namespace maxsat_test;

// n soft literals of weight 2 in one core, of which the hard clauses allow
// at most `allowedTrue` to be true (no clauses for allowedTrue = n).
struct ExhaustionCase {
  int n;
  int allowedTrue;
};

void addAtMostTrue(MaxSatSolver& s, int n, int allowedTrue) {
  // Every set of allowedTrue + 1 soft literals has a false one.
  for (unsigned subset = 0; subset < (1u << n); subset++) {
    if (__builtin_popcount(subset) != allowedTrue + 1) continue;
    cdcl::Vector<Literal> clause;
    for (int v = 0; v < n; v++)
      if ((subset >> v) & 1) clause.push(N(v));
    s.addClauseVector(clause);
  }
}

TEST(MaxSatCoreExhaustion, PaysEachForcedOutputOnce) {
  const ExhaustionCase cases[] = {{2, 1}, {3, 1}, {4, 1}, {4, 2}, {5, 2}, {5, 4}, {4, 4}};
  for (const ExhaustionCase& c : cases) {
    SCOPED_TRACE("core of " + std::to_string(c.n) + ", at most " + std::to_string(c.allowedTrue) + " true");
    CoreSetup setup(c.n, {2}, 8);
    MaxSatSolver& s = setup.solver;
    if (c.allowedTrue < c.n) addAtMostTrue(s, c.n, c.allowedTrue);
    maxsatState(s).exhaustConflicts = 1000;
    // The driver has raised the bound for the core before relaxing it.
    maxsatState(s).lowerBound = 2;
    setup.relax(&MaxSatSolver::coreOll, 2);
    s.exhaustTotalizer(maxsatState(s).lastTotalizerRoot);

    // At least n - allowedTrue soft literals are false in every model.
    const int forcedFalse = c.n - c.allowedTrue;
    EXPECT_EQ(maxsatState(s).lowerBound, 2 * (forcedFalse > 1 ? forcedFalse : 1));
    // The soft output left is "fewer than forcedFalse + 1 false", unless
    // every output was paid.
    const cdcl::Vector<Literal>& outputs = maxsatState(s).totalizerNodes[maxsatState(s).lastTotalizerRoot].outputs;
    const int reached = forcedFalse > 1 ? forcedFalse + 1 : 2;
    ASSERT_EQ(outputs.size(), reached > c.n ? c.n : reached);
    for (int i = 1; i < outputs.size(); i++) {
      bool paid = i + 1 <= forcedFalse;
      EXPECT_EQ(maxsatState(s).weights[cdcl::variableOf(outputs[i])], paid ? 0 : 2) << "output " << i + 1;
    }
    EXPECT_TRUE(engineState(s).assumptions.empty());
  }
}

TEST(MaxSatCoreExhaustion, NoBudgetNoProbe) {
  CoreSetup setup(3, {1}, 8);
  MaxSatSolver& s = setup.solver;
  addAtMostTrue(s, 3, 0);
  maxsatState(s).lowerBound = 1;
  setup.relax(&MaxSatSolver::coreOll, 1);
  const uint64_t solves = engineState(s).solveCalls;
  s.exhaustTotalizer(maxsatState(s).lastTotalizerRoot);
  EXPECT_EQ(engineState(s).solveCalls, solves);
  EXPECT_EQ(maxsatState(s).lowerBound, 1);
}

TEST(MaxSatCoreExhaustion, StopsWhereTheBoundsMeet) {
  // Every soft literal is false in every model, but a model of cost 4 is
  // known: the bound may rise to 4 and no further.
  CoreSetup setup(5, {1}, 8);
  MaxSatSolver& s = setup.solver;
  addAtMostTrue(s, 5, 0);
  maxsatState(s).exhaustConflicts = 1000;
  maxsatState(s).lowerBound = 1;
  maxsatState(s).upperBound = 4;
  setup.relax(&MaxSatSolver::coreOll, 1);
  s.exhaustTotalizer(maxsatState(s).lastTotalizerRoot);
  EXPECT_EQ(maxsatState(s).lowerBound, 3);
}

}  // namespace
