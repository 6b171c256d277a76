// A check that holds for any correct relaxation of a core: for every
// assignment of the core's soft literals with k of them false, the cheapest
// completion of the new variables that satisfies every clause and
// constraint the strategy added costs max(0, k - 1) times the core weight
// in new soft literals (the free false literal is already in the lower
// bound). Evaluated by brute force over the new variables, without the
// engine's propagation. With no core literal false the core's own clauses
// exclude the assignment, so an encoding may allow or forbid it (one-2
// forbids it), but it must not charge for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreSetup.h"

namespace {

using namespace maxsat_test;

bool holds(Literal l, const std::vector<bool>& value) { return value[size_t(cdcl::variableOf(l))] != cdcl::isNegative(l); }

// Whether the assignment satisfies every clause and record of the solver.
bool satisfiesAll(MaxSatSolver& s, const std::vector<bool>& value) {
  for (cdcl::ClauseRef ref : s.clauses) {
    const cdcl::Clause& c = s.arena[ref];
    bool satisfied = false;
    for (int i = 0; i < int(c.size) && !satisfied; i++) satisfied = holds(c[i], value);
    if (!satisfied) return false;
  }
  for (const tessar::CardinalityConstraint* c : pbState(s).cardinalityConstraints) {
    int trueCount = 0;
    for (Literal l : c->literals) trueCount += holds(l, value);
    if (trueCount < c->bound) return false;
  }
  for (const tessar::WeightedConstraint* c : pbState(s).weightedConstraints) {
    int64_t sum = 0;
    for (int i = 0; i < c->literals.size(); i++) sum += holds(c->literals[i], value) ? c->coefficients[i] : 0;
    if (sum < c->bound) return false;
  }
  return true;
}

// The smallest weight of false new soft literals over all completions, or
// -1 when no completion satisfies the added constraints.
int64_t cheapestCompletion(MaxSatSolver& s, int coreSize, unsigned coreValues) {
  int total = s.variableCount();
  int extra = total - coreSize;
  int64_t best = -1;
  std::vector<bool> value(size_t(total), false);
  for (int v = 0; v < coreSize; v++) value[size_t(v)] = (coreValues >> v) & 1;
  for (unsigned rest = 0; rest < (1u << extra); rest++) {
    for (int i = 0; i < extra; i++) value[size_t(coreSize + i)] = (rest >> i) & 1;
    if (!satisfiesAll(s, value)) continue;
    int64_t cost = 0;
    for (int i = coreSize; i < s.softLiterals.size(); i++) {
      Literal l = s.softLiterals[i];
      if (!holds(l, value)) cost += s.weights[cdcl::variableOf(l)];
    }
    if (best < 0 || cost < best) best = cost;
  }
  return best;
}

struct Strategy {
  const char* name;
  MaxSatSolver::CoreStrategy routine;
  int tag;
};

TEST(MaxSatRelaxationCost, EveryAssignmentOfSmallCores) {
  const Strategy strategies[] = {
      {"one", &MaxSatSolver::coreOne, 8},
      {"one-2", &MaxSatSolver::coreOne2, 8},
      {"one-neg", &MaxSatSolver::coreOneNeg, 8},
      {"one-wc", &MaxSatSolver::coreOneWc, 8},
      {"one-neg-wc", &MaxSatSolver::coreOneNegWc, 8},
      {"one-pmres", &MaxSatSolver::coreOnePmres, 8},
      {"one-pmres tag 2", &MaxSatSolver::coreOnePmres, 2},
      {"one-pmres tag 3", &MaxSatSolver::coreOnePmres, 3},
      {"one-pmres-2 tag 2", &MaxSatSolver::coreOnePmres2, 2},
      {"one-pmres-2 tag 3", &MaxSatSolver::coreOnePmres2, 3},
      {"pmres", &MaxSatSolver::corePmres, 8},
      {"pmres-reverse", &MaxSatSolver::corePmresReverse, 8},
      {"pmres-log", &MaxSatSolver::corePmresLog, 8},
      {"pmres-split-conj", &MaxSatSolver::corePmresSplitConj, 8},
      {"kdyn", &MaxSatSolver::coreKdyn, 8},
  };
  for (const Strategy& strategy : strategies) {
    for (int n = 2; n <= 5; n++) {
      SCOPED_TRACE(std::string(strategy.name) + ", core of " + std::to_string(n));
      CoreSetup setup(n, {3}, strategy.tag);
      setup.relax(strategy.routine, 3);
      for (unsigned values = 0; values < (1u << n); values++) {
        int falseCount = n - __builtin_popcount(values);
        int64_t cost = cheapestCompletion(setup.solver, n, values);
        if (falseCount == 0)
          EXPECT_LE(cost, 0) << "all core literals true";
        else
          EXPECT_EQ(cost, 3 * (falseCount - 1)) << "core values " << values;
      }
    }
  }
}

}  // namespace
