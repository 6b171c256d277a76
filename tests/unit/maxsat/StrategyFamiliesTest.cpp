// What the one family and the pmres family add for one core: constraints,
// clauses (literals sorted, in order of addition), new soft literals, and
// the weights left behind.
#include <gtest/gtest.h>

#include <vector>

#include "CoreSetup.h"

namespace {

using namespace maxsat_test;

struct Case {
  const char* name;
  MaxSatSolver::CoreStrategy strategy;
  int coreSize;
  int variablesAfter;
  std::vector<std::pair<int, Clause>> records;
  std::vector<Clause> clauses;
  std::vector<Literal> newSoft;
  bool coreConsumed;
};

TEST(MaxSatStrategyFamilies, ConstraintsClausesAndSoftLiterals) {
  // r3 <-> s2 or s1, chain c4 <-> s2 and s1, r5 <-> c4 or s0.
  const std::vector<Clause> pmresCoreOf3 = {{P(1), P(2), N(3)}, {N(2), P(3)},       {N(1), P(3)},
                                            {P(2), N(4)},       {P(1), N(4)},       {N(1), N(2), P(4)},
                                            {P(0), P(4), N(5)}, {N(4), P(5)},       {N(0), P(5)}};
  const Case cases[] = {
      // The bound-1 constraint over (s1, s0, not y0) is a clause.
      {"one, core of 2", &MaxSatSolver::coreOne, 2, 3, {}, {{P(0), P(1), N(2)}}, {P(2)}, true},
      {"one, core of 3",
       &MaxSatSolver::coreOne,
       3,
       5,
       {{2, {P(2), P(1), P(0), N(3), N(4)}}},
       {{N(3), P(4)}},
       {P(3), P(4)},
       true},
      // Exactly: the clause, plus at least 2 of the three negations.
      {"one-2, core of 2",
       &MaxSatSolver::coreOne2,
       2,
       3,
       {{2, {N(1), N(0), P(2)}}},
       {{P(0), P(1), N(2)}},
       {P(2)},
       true},
      // Outputs soft through their negative literals, ordered the other way.
      {"one-neg, core of 3",
       &MaxSatSolver::coreOneNeg,
       3,
       5,
       {{2, {P(2), P(1), P(0), P(3), P(4)}}},
       {{P(3), N(4)}},
       {N(3), N(4)},
       true},
      {"one-neg-wc, core of 2", &MaxSatSolver::coreOneNegWc, 2, 3, {}, {{P(0), P(1), P(2)}}, {N(2)}, true},
      // r <-> (s1 or s0), no chain variable.
      {"pmres, core of 2",
       &MaxSatSolver::corePmres,
       2,
       3,
       {},
       {{P(0), P(1), N(2)}, {N(1), P(2)}, {N(0), P(2)}},
       {P(2)},
       true},
      {"pmres, core of 3",
       &MaxSatSolver::corePmres,
       3,
       6,
       {},
       pmresCoreOf3,
       {P(3), P(5)},
       true},
      // The same clauses, the soft literal created last listed first.
      {"pmres-reverse, core of 3",
       &MaxSatSolver::corePmresReverse,
       3,
       6,
       {},
       pmresCoreOf3,
       {P(5), P(3)},
       true},
      // Two pairs at the first level, their conjunctions paired at the second.
      {"pmres-log, core of 4",
       &MaxSatSolver::corePmresLog,
       4,
       9,
       {},
       {{P(0), P(1), N(4)},
        {N(0), P(4)},
        {N(1), P(4)},
        {P(0), N(5)},
        {P(1), N(5)},
        {N(0), N(1), P(5)},
        {P(2), P(3), N(6)},
        {N(2), P(6)},
        {N(3), P(6)},
        {P(2), N(7)},
        {P(3), N(7)},
        {N(2), N(3), P(7)},
        {P(5), P(7), N(8)},
        {N(5), P(8)},
        {N(7), P(8)}},
       {P(4), P(6), P(8)},
       false},
      // r <-> s_j or (s_0 and ... and s_{j-1}) without chain variables; the
      // final conflict keeps its literals.
      {"pmres-split-conj, core of 3",
       &MaxSatSolver::corePmresSplitConj,
       3,
       5,
       {},
       {{P(0), P(1), N(3)},
        {N(1), P(3)},
        {N(0), P(3)},
        {P(0), P(2), N(4)},
        {P(1), P(2), N(4)},
        {N(2), P(4)},
        {N(0), N(1), P(4)}},
       {P(3), P(4)},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreSetup setup(c.coreSize, {2}, 8);
    setup.relax(c.strategy, 1);
    if (c.coreConsumed) {
      EXPECT_TRUE(setup.core.empty());
    }
    EXPECT_EQ(setup.solver.variableCount(), c.variablesAfter);
    EXPECT_EQ(maxsatState(setup.solver).weights.size(), c.variablesAfter);
    EXPECT_EQ(setup.records(), c.records);
    EXPECT_EQ(setup.clauses(), c.clauses);
    EXPECT_EQ(setup.newSoftLiterals(c.coreSize), c.newSoft);
    // Every soft literal of the core loses exactly the core weight.
    for (int v = 0; v < c.coreSize; v++) EXPECT_EQ(maxsatState(setup.solver).weights[v], 1);
    for (Literal l : c.newSoft) {
      EXPECT_EQ(maxsatState(setup.solver).weights[cdcl::variableOf(l)], 1);
      EXPECT_TRUE(setup.solver.isFrozen(cdcl::variableOf(l)));
    }
  }
}

TEST(MaxSatStrategyFamilies, WeightedMembersStoreUnitCoefficientRecords) {
  // A core of 5 under one-wc: 9 unit-coefficient literals, bound 4, slack 5.
  CoreSetup setup(5, {1}, 8);
  setup.relax(&MaxSatSolver::coreOneWc, 1);
  ASSERT_EQ(pbState(setup.solver).weightedConstraints.size(), 1);
  const tessar::WeightedConstraint& record = *pbState(setup.solver).weightedConstraints[0];
  EXPECT_EQ(Clause(record.literals.begin(), record.literals.end()),
            (Clause{P(4), P(3), P(2), P(1), P(0), N(5), N(6), N(7), N(8)}));
  EXPECT_EQ(std::vector<int>(record.coefficients.begin(), record.coefficients.end()), std::vector<int>(9, 1));
  EXPECT_EQ(record.bound, 4);
  EXPECT_EQ(record.slack, 5);
  EXPECT_TRUE(pbState(setup.solver).cardinalityConstraints.empty());
}

TEST(MaxSatStrategyFamilies, PmresLogChainVariablesEndWithoutWeight) {
  CoreSetup setup(4, {1}, 8);
  setup.relax(&MaxSatSolver::corePmresLog, 1);
  EXPECT_EQ(maxsatState(setup.solver).weights[5], 0);
  EXPECT_EQ(maxsatState(setup.solver).weights[7], 0);
  EXPECT_FALSE(setup.solver.isFrozen(5));
}

}  // namespace
