// The MaxSAT driver's steps on small instances built in place: which soft
// literals each solve assumes (weight levels, the disjoint-core phase),
// hardening, trimming and the minimisation budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "maxsat/MaxSatSolver.h"
#include "options/Option.h"
#include "options/OptionTable.h"
#include "support/LayerAccess.h"

namespace {

using cdcl::negativeLiteral;
using cdcl::positiveLiteral;
using tessar::Literal;
using tessar::MaxSatSolver;
using Literals = std::vector<Literal>;

// Records the assumptions and the lower bound of every solve.
class RecordingSolver : public MaxSatSolver {
 public:
  struct Solve {
    Literals assumptions;
    int64_t lowerBound;
  };
  std::vector<Solve> solves;
  uint64_t recordedCall = 0;

  cdcl::ClauseRef propagateExtra() override {
    if (solveCalls != recordedCall) {
      recordedCall = solveCalls;
      solves.push_back({Literals(assumptions.begin(), assumptions.end()), currentLowerBound()});
    }
    return MaxSatSolver::propagateExtra();
  }
};

// Variables 0 .. weights.size()-1, each soft through its positive literal.
void addSoftVariables(MaxSatSolver& s, const std::vector<int64_t>& weights) {
  for (size_t v = 0; v < weights.size(); v++) {
    s.addVariable();
    maxsatState(s).weights[int(v)] = weights[v];
    maxsatState(s).softLiterals.push(positiveLiteral(int(v)));
    s.freezeVariable(int(v), true);
  }
}

void addClause(MaxSatSolver& s, Literals literals) {
  cdcl::Vector<Literal> clause;
  for (Literal l : literals) clause.push(l);
  s.addClauseVector(clause);
}

// At most one of the variables true.
void addAtMostOne(MaxSatSolver& s, const std::vector<int>& variables) {
  for (size_t i = 0; i < variables.size(); i++)
    for (size_t j = i + 1; j < variables.size(); j++)
      addClause(s, {negativeLiteral(variables[i]), negativeLiteral(variables[j])});
}

bool contains(const Literals& list, Literal l) { return std::find(list.begin(), list.end(), l) != list.end(); }

TEST(MaxSatDriver, LighterLevelsAreAssumedOnlyAfterTheHeavyCore) {
  // Weights 10, 10, 1, 1; the heavy pair and the light pair exclude each other.
  RecordingSolver s;
  addSoftVariables(s, {10, 10, 1, 1});
  addAtMostOne(s, {0, 1});
  addAtMostOne(s, {2, 3});
  s.eliminate(true);
  ASSERT_EQ(s.solveOnce(), cdcl::valueTrue);
  EXPECT_EQ(maxsatState(s).lowerBound, 11);
  EXPECT_EQ(maxsatState(s).upperBound, 11);
  bool lightAssumed = false;
  for (const RecordingSolver::Solve& solve : s.solves) {
    if (!contains(solve.assumptions, positiveLiteral(2)) && !contains(solve.assumptions, positiveLiteral(3))) continue;
    lightAssumed = true;
    EXPECT_GE(solve.lowerBound, 10) << "a weight-1 literal assumed before the weight-10 core";
  }
  EXPECT_TRUE(lightAssumed);
}

// Four soft literals of weight 2, at most one of them true, and a fifth of
// weight 1 that nothing constrains: optimum 6. The unequal weights keep the
// input clauses from serving as ready cores.
void buildPairwiseExclusive(MaxSatSolver& s) {
  addSoftVariables(s, {2, 2, 2, 2, 1});
  addAtMostOne(s, {0, 1, 2, 3});
  s.eliminate(true);
}

bool assumesRelaxation(const Literals& assumptions, int inputVariables) {
  for (Literal l : assumptions)
    if (cdcl::variableOf(l) >= inputVariables) return true;
  return false;
}

// Coarse levels: a lower weight joins the level below `limit` only while the
// level still adds too few literals, and never across a tenfold weight gap.
TEST(MaxSatDriver, CoarseLevelsMergeCloseWeightsOnly) {
  struct Case {
    std::vector<int64_t> weights;
    int64_t limit;
    int64_t expected;
  };
  const std::vector<int64_t> manyLight(20, 1);
  std::vector<int64_t> heavyAndLight = {5000, 3000};
  heavyAndLight.insert(heavyAndLight.end(), manyLight.begin(), manyLight.end());
  const std::vector<Case> cases = {
      {{50, 40, 30, 20, 20, 20, 20}, 50, 20},  // close weights merge until the level pays
      {{50, 40, 30, 20, 20, 20, 20}, 40, 20},  // no level pays: down to the lightest weight
      {heavyAndLight, 5000, 3000},             // 1 is more than ten times lighter than 3000
      {{100, 90, 8, 8, 8, 8}, 100, 90},
      {{100, 90, 9, 9, 9, 9}, 100, 9},         // exactly ten times lighter still merges
  };
  for (const Case& c : cases) {
    MaxSatSolver s;
    addSoftVariables(s, c.weights);
    maxsatState(s).levelGainPercent = 300;
    EXPECT_EQ(s.coarseLevelBelow(c.limit), c.expected) << "limit " << c.limit;
  }
}

// Levels by diversity, at most 50 distinct weights per hundred literals: a
// level per weight where weights are shared, one level for all where they
// are all distinct, and never across a tenfold weight gap.
TEST(MaxSatDriver, DiverseLevelsFollowHowWeightsAreShared) {
  struct Case {
    std::vector<int64_t> weights;
    int64_t limit;
    int64_t expected;
  };
  const std::vector<int64_t> shared = {5, 5, 5, 5, 3, 3, 3, 3, 1, 1, 1, 1};
  const std::vector<Case> cases = {
      {shared, INT64_MAX, 5},              // the first level
      {shared, 5, 3},                      // then one per weight
      {shared, 1, 1},                      // nothing below the lightest weight
      {{9, 8, 7, 6, 5, 4}, INT64_MAX, 4},  // all distinct: one level for all
      {{9, 8, 8, 8, 8, 4}, INT64_MAX, 8},  // 9 alone is too diverse, 9 and four 8s are not
      {{100, 5, 5, 5}, INT64_MAX, 100},    // 5 is more than ten times lighter than 100
  };
  for (const Case& c : cases) {
    MaxSatSolver s;
    addSoftVariables(s, c.weights);
    maxsatState(s).levelDiversityPercent = 50;
    EXPECT_EQ(s.diverseLevelBelow(c.limit), c.expected) << "limit " << c.limit;
  }
}

TEST(MaxSatDriver, DisjointPhaseAssumesInputSoftLiteralsThenSolvesTheLevelAgain) {
  RecordingSolver s;
  maxsatState(s).disjointCorePolicy = 1;
  buildPairwiseExclusive(s);
  ASSERT_EQ(s.solveOnce(), cdcl::valueTrue);
  EXPECT_EQ(maxsatState(s).lowerBound, 6);
  // Before any solve that assumes a relaxation literal, the phase has taken
  // two disjoint cores, one per pair of input soft literals.
  size_t first = 0;
  while (first < s.solves.size() && !assumesRelaxation(s.solves[first].assumptions, 5)) first++;
  ASSERT_LT(first, s.solves.size()) << "the level was never solved again with the relaxation literals";
  EXPECT_EQ(s.solves[first].lowerBound, 4);
  // The level is solved again before the driver moves on to weight 1.
  for (size_t i = 0; i < first; i++) EXPECT_FALSE(contains(s.solves[i].assumptions, positiveLiteral(4))) << i;
}

TEST(MaxSatDriver, WithoutDisjointPhaseRelaxationLiteralsAreAssumedAtOnce) {
  RecordingSolver s;
  maxsatState(s).disjointCorePolicy = 0;
  buildPairwiseExclusive(s);
  ASSERT_EQ(s.solveOnce(), cdcl::valueTrue);
  EXPECT_EQ(maxsatState(s).lowerBound, 6);
  size_t first = 0;
  while (first < s.solves.size() && !assumesRelaxation(s.solves[first].assumptions, 5)) first++;
  ASSERT_LT(first, s.solves.size());
  EXPECT_EQ(s.solves[first].lowerBound, 2);
}

TEST(MaxSatDriver, HardeningFixesSoftLiteralsThatTheGapForbids) {
  MaxSatSolver s;
  addSoftVariables(s, {1, 2, 3, 1});
  s.eliminate(true);
  maxsatState(s).lowerBound = 3;
  maxsatState(s).upperBound = 5;
  s.hardenSoftLiterals();
  // 3 + 2 and 3 + 3 reach the best cost: those two become hard units.
  EXPECT_EQ(Literals(maxsatState(s).softLiterals.begin(), maxsatState(s).softLiterals.end()),
            (Literals{positiveLiteral(0), positiveLiteral(3)}));
  EXPECT_EQ(maxsatState(s).weights[1], 0);
  EXPECT_EQ(maxsatState(s).weights[2], 0);
  EXPECT_TRUE(s.isTrue(positiveLiteral(1)));
  EXPECT_TRUE(s.isTrue(positiveLiteral(2)));
  EXPECT_TRUE(s.isUnassigned(positiveLiteral(0)));
}

TEST(MaxSatDriver, TrimCoreDropsLiteralsOutsideTheConflictAndKeepsOrderByPass) {
  // Only soft literals 0 and 1 conflict; 2 is not needed.
  MaxSatSolver s;
  addSoftVariables(s, {1, 1, 1});
  addAtMostOne(s, {0, 1});
  s.eliminate(true);

  // Pass 1 drops 2; pass 2 leaves the size, and an even pass keeps the
  // engine's order: the failing assumption first.
  cdcl::Vector<Literal> core;
  for (int v : {2, 1, 0}) core.push(negativeLiteral(v));
  s.trimCore(core);
  EXPECT_EQ(Literals(core.begin(), core.end()), (Literals{negativeLiteral(1), negativeLiteral(0)}));

  // A first pass without progress keeps the core as it was given.
  core.clear();
  for (int v : {0, 1}) core.push(negativeLiteral(v));
  s.trimCore(core);
  EXPECT_EQ(Literals(core.begin(), core.end()), (Literals{negativeLiteral(0), negativeLiteral(1)}));
}

TEST(MaxSatDriver, StrategyTableFollowsTheOptionChoices) {
  const cdcl::EnumOption& option = cdcl::options::maxsatStrategy;
  ASSERT_EQ(MaxSatSolver::strategyChoiceCount(), option.choices.size());
  for (int i = 0; i < option.choices.size(); i++) {
    EXPECT_STREQ(MaxSatSolver::strategyNameOfChoice(i), option.choices[i]);
    EXPECT_NE(MaxSatSolver::strategyOfChoice(i), nullptr);
  }
}

// Six soft literals of weight 1, at most one of them true; the core given
// to the shrinking steps names all six.
void buildSixExclusive(MaxSatSolver& s, cdcl::Vector<Literal>& core) {
  addSoftVariables(s, {1, 1, 1, 1, 1, 1});
  addAtMostOne(s, {0, 1, 2, 3, 4, 5});
  s.eliminate(true);
  for (int v : {0, 1, 2, 3, 4, 5}) core.push(negativeLiteral(v));
  maxsatState(s).upperBound = 100;
}

TEST(MaxSatDriver, MinimisationBudgetDecidesWhetherProbesRun) {
  MaxSatSolver trimmed;
  cdcl::Vector<Literal> trimmedCore;
  buildSixExclusive(trimmed, trimmedCore);
  trimmed.trimCore(trimmedCore);

  // No conflicts since the iteration began: a budget of 0, trimming only.
  MaxSatSolver unbudgeted;
  cdcl::Vector<Literal> core;
  buildSixExclusive(unbudgeted, core);
  maxsatState(unbudgeted).iterationStartConflicts = engineState(unbudgeted).conflicts;
  unbudgeted.minimizeCore(core, 1);
  EXPECT_EQ(Literals(core.begin(), core.end()), Literals(trimmedCore.begin(), trimmedCore.end()));
  EXPECT_EQ(engineState(unbudgeted).solveCalls, engineState(trimmed).solveCalls);

  // With conflicts to spend, probes run and what they leave is still a core.
  MaxSatSolver budgeted;
  core.clear();
  buildSixExclusive(budgeted, core);
  maxsatState(budgeted).iterationStartConflicts = engineState(budgeted).conflicts - 1000;
  maxsatState(budgeted).iterationStartTime = cdcl::processCpuSeconds();
  budgeted.minimizeCore(core, 1);
  EXPECT_GT(engineState(budgeted).solveCalls, engineState(trimmed).solveCalls);
  EXPECT_EQ(core.size(), 2);
  engineState(budgeted).assumptions.clear();
  for (Literal l : core) engineState(budgeted).assumptions.push(cdcl::negate(l));
  EXPECT_EQ(budgeted.SatSolver::solveOnce(), cdcl::valueFalse);
}

}  // namespace
