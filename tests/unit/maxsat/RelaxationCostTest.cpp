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
  for (cdcl::ClauseRef ref : engineState(s).clauses) {
    const cdcl::Clause& c = engineState(s).arena[ref];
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
    for (int i = coreSize; i < maxsatState(s).softLiterals.size(); i++) {
      Literal l = maxsatState(s).softLiterals[i];
      if (!holds(l, value)) cost += maxsatState(s).weights[cdcl::variableOf(l)];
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

// oll makes only the second output of its totalizer soft. A unit core on
// the newest output soft literal ("fewer than j false") pays w into the
// lower bound and makes output j + 1 soft. With the newest soft output j,
// every assignment that the cores so far allow (at least j - 1 false) must
// cost w exactly when j or more are false, so that the lower bound plus the
// relaxed cost is w (k - 1) for k = j - 1 and k = j.
// The same holds with the outputs as native constraints.
TEST(MaxSatRelaxationCost, OllChargesEachReachedOutput) {
  for (int n = 2; n <= 6; n++)
    for (bool native : {false, true}) {
      SCOPED_TRACE("core of " + std::to_string(n) + (native ? ", native outputs" : ", totalizer"));
      CoreSetup setup(n, {3}, 8);
      maxsatState(setup.solver).nativeOutputs = native;
      setup.relax(&MaxSatSolver::coreOll, 3);
      for (int newest = 2;; newest++) {
        for (unsigned values = 0; values < (1u << n); values++) {
          int falseCount = n - __builtin_popcount(values);
          if (falseCount < newest - 1) continue;
          EXPECT_EQ(cheapestCompletion(setup.solver, n, values), falseCount >= newest ? 3 : 0)
              << "newest output " << newest << ", core values " << values;
        }
        if (newest == n) break;
        Literal soft = maxsatState(setup.solver).softLiterals.last();
        maxsatState(setup.solver).weights[cdcl::variableOf(soft)] -= 3;
        setup.solver.reachTotalizerOutput(cdcl::negate(soft), 3);
        ASSERT_NE(maxsatState(setup.solver).softLiterals.last(), soft);
      }
      // Every output exists now; reaching the last one adds nothing.
      int softCount = maxsatState(setup.solver).softLiterals.size();
      setup.solver.reachTotalizerOutput(cdcl::negate(maxsatState(setup.solver).softLiterals.last()), 3);
      EXPECT_EQ(maxsatState(setup.solver).softLiterals.size(), softCount);
    }
}

// Merged totalizers: cores A = {0, 1, 2} and B = {3, 4, 5} under oll, then
// a core of their two soft outputs, merged, then unit cores on the newest
// soft output of the merged totalizer. With L cores paid and k soft literals
// false (kA of A, kB of B), every assignment that the cores allow (kA >= 1,
// kB >= 1, k >= L) must cost w exactly when k > L, with the merged
// totalizer's output as the only soft literal of weight: it counts the
// further false literals of both trees, whose own next outputs never become
// soft.
TEST(MaxSatRelaxationCost, MergedTotalizersChargeEveryFurtherFalseLiteral) {
  for (bool native : {false, true}) {
    SCOPED_TRACE(native ? "native outputs" : "totalizers");
    CoreSetup setup(6, {3}, 8);
    maxsatState(setup.solver).nativeOutputs = native;
    maxsatState(setup.solver).mergeTotalizers = true;
    cdcl::Vector<Literal>& core = setup.core;
    core.clear();
    for (int v : {0, 1, 2}) core.push(N(v));
    setup.relax(&MaxSatSolver::coreOll, 3);
    Literal softA = maxsatState(setup.solver).softLiterals.last();
    for (int v : {3, 4, 5}) core.push(N(v));
    setup.relax(&MaxSatSolver::coreOll, 3);
    Literal softB = maxsatState(setup.solver).softLiterals.last();
    core.push(cdcl::negate(softA));
    core.push(cdcl::negate(softB));
    setup.relax(&MaxSatSolver::coreOll, 3);
    EXPECT_EQ(maxsatState(setup.solver).weights[cdcl::variableOf(softA)], 0);
    EXPECT_EQ(maxsatState(setup.solver).weights[cdcl::variableOf(softB)], 0);
    for (int paid = 3;; paid++) {
      for (unsigned values = 0; values < 64; values++) {
        int falseA = 3 - __builtin_popcount(values & 7);
        int falseB = 3 - __builtin_popcount(values >> 3);
        if (falseA == 0 || falseB == 0 || falseA + falseB < paid) continue;
        EXPECT_EQ(cheapestCompletion(setup.solver, 6, values), falseA + falseB > paid ? 3 : 0)
            << paid << " cores paid, core values " << values;
      }
      int weighted = 0;
      for (Literal l : maxsatState(setup.solver).softLiterals) weighted += maxsatState(setup.solver).weights[cdcl::variableOf(l)] > 0;
      EXPECT_EQ(weighted, 1);
      if (paid == 5) break;
      Literal soft = maxsatState(setup.solver).softLiterals.last();
      maxsatState(setup.solver).weights[cdcl::variableOf(soft)] -= 3;
      setup.solver.reachTotalizerOutput(cdcl::negate(soft), 3);
    }
  }
}

// A tree whose soft output carries more than the core's weight, or whose
// next output was reached already, is not merged: the core's totalizer
// counts the output itself, as plain oll does, and the tree's next output
// takes the core's weight.
TEST(MaxSatRelaxationCost, MergingKeepsOutputsWithWeightLeft) {
  CoreSetup setup(4, {5}, 8);
  maxsatState(setup.solver).mergeTotalizers = true;
  cdcl::Vector<Literal>& core = setup.core;
  core.clear();
  for (int v : {0, 1, 2}) core.push(N(v));
  setup.relax(&MaxSatSolver::coreOll, 5);
  Literal softA = maxsatState(setup.solver).softLiterals.last();
  core.push(cdcl::negate(softA));
  core.push(N(3));
  setup.relax(&MaxSatSolver::coreOll, 2);
  EXPECT_EQ(maxsatState(setup.solver).weights[cdcl::variableOf(softA)], 3);
  // The tree's next output ("fewer than 3") took the core's weight 2.
  const int softCount = maxsatState(setup.solver).softLiterals.size();
  ASSERT_GE(softCount, 2);
  Literal next = maxsatState(setup.solver).softLiterals[softCount - 2];
  EXPECT_EQ(maxsatState(setup.solver).weights[cdcl::variableOf(next)], 2);
  EXPECT_EQ(maxsatState(setup.solver).weights[cdcl::variableOf(maxsatState(setup.solver).softLiterals.last())], 2);
}

TEST(MaxSatRelaxationCost, OllNativeOutputsOfThree) {
  // One constraint per reached output over the negated core literals (the
  // soft literals themselves): "at least 2" is (n - 1) out + s0 + s1 + s2 >= 2.
  CoreSetup setup(3, {1}, 8);
  maxsatState(setup.solver).nativeOutputs = true;
  setup.relax(&MaxSatSolver::coreOll, 1);
  EXPECT_TRUE(setup.clauses().empty());
  ASSERT_EQ(pbState(setup.solver).weightedConstraints.size(), 1);
  const tessar::WeightedConstraint& atMostOne = *pbState(setup.solver).weightedConstraints[0];
  EXPECT_EQ(atMostOne.bound, 2);
  std::vector<std::pair<Literal, int>> terms;
  for (int i = 0; i < atMostOne.literals.size(); i++)
    terms.emplace_back(atMostOne.literals[i], atMostOne.coefficients[i]);
  std::sort(terms.begin(), terms.end());
  EXPECT_EQ(terms, (std::vector<std::pair<Literal, int>>{{P(0), 1}, {P(1), 1}, {P(2), 1}, {P(3), 2}}));
  EXPECT_EQ(setup.newSoftLiterals(3), (std::vector<Literal>{N(3)}));
  EXPECT_EQ(maxsatState(setup.solver).weights[3], 1);
  // "At least 3" once a core reaches the soft output: out4 + s0 + s1 + s2 >= 1.
  maxsatState(setup.solver).weights[3] -= 1;
  setup.solver.reachTotalizerOutput(P(3), 1);
  EXPECT_EQ(setup.newSoftLiterals(3), (std::vector<Literal>{N(3), N(4)}));
  EXPECT_EQ(maxsatState(setup.solver).weights[4], 1);
}

TEST(MaxSatRelaxationCost, OllTotalizerOfThree) {
  // Inputs are the core literals (true when a soft literal is false): leaf
  // not s0 on the left, node (not s1, not s2) with outputs 3, 4 on the
  // right, root outputs 5 and 6; "i true inputs imply output i" clauses,
  // right child first. Only "at least 2" (6) is soft, through its negation.
  CoreSetup setup(3, {1}, 8);
  setup.relax(&MaxSatSolver::coreOll, 1);
  EXPECT_EQ(setup.clauses(), (std::vector<Clause>{{P(2), P(3)},
                                                 {P(1), P(3)},
                                                 {P(1), P(2), P(4)},
                                                 {N(3), P(5)},
                                                 {P(0), P(5)},
                                                 {N(4), P(6)},
                                                 {P(0), N(3), P(6)}}));
  EXPECT_EQ(setup.newSoftLiterals(3), (std::vector<Literal>{N(6)}));
  EXPECT_EQ(maxsatState(setup.solver).weights[6], 1);
  EXPECT_EQ(maxsatState(setup.solver).weights[5], 0);
  for (int v = 0; v < 3; v++) EXPECT_EQ(maxsatState(setup.solver).weights[v], 0);
  EXPECT_TRUE(setup.core.empty());
}

}  // namespace
