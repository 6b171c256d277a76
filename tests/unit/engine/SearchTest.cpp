// The search loop: assumptions and final conflicts, budgets, interrupts,
// decisions, reductions, cloning, and random formulas solved in process
// whose answers are checked independently (models against the clauses,
// unsatisfiability against brute force).
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "EngineTestSupport.h"

namespace {

using namespace cdcl;
using namespace enginetest;

// Final-conflict extraction that expands every reason clause, as the
// front ends with their own constraints do.
class ExpandingSolver : public Solver {
 public:
  // The answer false makes the solver walk the reasons back to the assumptions behind the failure;
  // the base class answer leaves only the failed assumption in the final conflict.
  bool explainFinal(Literal, Vector<Literal>&) override { return false; }
};

TEST(EngineAssumptions, ContradictoryAssumptionsWithBothHookAnswers) {
  Solver plain;
  ExpandingSolver expanding;
  // The casts give both elements the type Solver*; without them the braced list would have no
  // single type to deduce.
  for (Solver* s : {static_cast<Solver*>(&plain), static_cast<Solver*>(&expanding)}) {
    addVariables(*s, 2);
    ASSERT_TRUE(addClause(*s, {1, 2}));
    engineState(*s).assumptions.push(lit(1));
    engineState(*s).assumptions.push(lit(-1));
    EXPECT_EQ(runSearch(*s), valueFalse);
    EXPECT_TRUE(engineState(*s).consistent) << "unsatisfiable only under the assumptions";
  }
  // The final conflict is a clause over negated assumptions. Assumption -1 fails, so its negation
  // 1 comes first; expansion then adds -1, the negation of the earlier assumption 1 that made it
  // fail.
  EXPECT_EQ(toDimacs(engineState(plain).finalConflict), (std::vector<int>{1})) << "the default explains nothing";
  EXPECT_EQ(toDimacs(engineState(expanding).finalConflict), (std::vector<int>{1, -1}));
}

TEST(EngineAssumptions, FinalConflictFollowsReasonsInTrailOrder) {
  ExpandingSolver s;
  addVariables(s, 5);
  ASSERT_TRUE(addClause(s, {-1, -3, 4}));
  ASSERT_TRUE(addClause(s, {-4, -5}));
  for (int x : {1, 2, 3, 5}) engineState(s).assumptions.push(lit(x));
  // The trail becomes 1, 2, 3, 4, -5 before assumption 5 is reached and found false. The expected
  // order lists the failed assumption first and then the others from the newest back.
  EXPECT_EQ(runSearch(s), valueFalse);
  // 5 is false because of 4, which comes from 1 and 3; 2 is not involved.
  EXPECT_EQ(toDimacs(engineState(s).finalConflict), (std::vector<int>{-5, -3, -1}));
  // Marks set while the reasons are expanded must be gone afterwards, because a leftover mark
  // would make a later analysis skip that variable. Variables count from 0 here, DIMACS numbers
  // from 1.
  for (int v = 0; v < 5; v++) EXPECT_FALSE(s.isMarkedForAnalysis(v));
}

TEST(EngineAssumptions, AssumptionFalseAtLevelZero) {
  ExpandingSolver s;
  addVariables(s, 3);
  ASSERT_TRUE(addClause(s, {-2}));
  engineState(s).assumptions.push(lit(1));
  // Assumption 1 is decided before this one is examined, yet it must not appear in the final
  // conflict, since it plays no part in refuting 2.
  engineState(s).assumptions.push(lit(2));
  EXPECT_EQ(runSearch(s), valueFalse);
  // 2 is refuted at level 1 already, but only by level-0 facts.
  EXPECT_EQ(toDimacs(engineState(s).finalConflict), (std::vector<int>{-2}));

  // The same refutation is now met with no assumption level open, and it has to give the same
  // clause.
  engineState(s).assumptions.clear();
  engineState(s).assumptions.push(lit(2));
  EXPECT_EQ(runSearch(s), valueFalse);
  EXPECT_EQ(toDimacs(engineState(s).finalConflict), (std::vector<int>{-2}));
}

TEST(EngineAssumptions, TrueAssumptionsOpenEmptyLevels) {
  Solver s;
  addVariables(s, 3);
  ASSERT_TRUE(addClause(s, {1}));
  ASSERT_TRUE(addClause(s, {-2, 3}));
  // The unit clause makes 1 true at level 0. Each assumption still gets a level of its own, even
  // when it is already true, so that assumption k always belongs to level k.
  for (int x : {1, 1, 2}) engineState(s).assumptions.push(lit(x));
  EXPECT_EQ(runSearch(s), valueTrue);
  ASSERT_GE(s.decisionLevel(), 3);
  // An entry of trailLimits is the trail size at which a level began, so two equal entries mean
  // that nothing was assigned between them.
  EXPECT_EQ(engineState(s).trailLimits[0], engineState(s).trailLimits[1]) << "levels 1 and 2 are empty";
  // levelOf takes a variable counted from 0, so 1 is the variable of DIMACS literal 2, the third
  // assumption.
  EXPECT_EQ(s.levelOf(1), 3) << "assumption 3 is decided at level 3";
  EXPECT_TRUE(s.isTrue(lit(3)));
}

TEST(EngineAssumptions, WithoutAssumptionsFalseMeansInconsistent) {
  Solver s;
  Formula f = pigeonhole(3);
  // A pigeonhole formula for n holes takes n * (n + 1) variables here: 3 * 4 = 12, and likewise 72
  // for 8 holes.
  addVariables(s, 12);
  for (const auto& c : f) ASSERT_TRUE(addClause(s, c));
  EXPECT_EQ(runSearch(s), valueFalse);
  // An empty final conflict tells the caller that no assumption is to blame, and the solver then
  // stays inconsistent for good.
  EXPECT_TRUE(engineState(s).finalConflict.empty());
  EXPECT_FALSE(engineState(s).consistent);
}

TEST(EngineBudget, ZeroConflictBudgetStopsAfterOnePeriod) {
  Solver s;
  Formula f = pigeonhole(8);
  addVariables(s, 72);
  for (const auto& c : f) ASSERT_TRUE(addClause(s, c));
  // Without budgetEndsPeriod the budget is consulted between restart periods, so even a budget of
  // 0 lets one whole period run.
  s.setConflictBudget(0);
  EXPECT_EQ(runSearch(s), valueUndefined);
  EXPECT_EQ(engineState(s).restarts, 1u);
  EXPECT_GE(engineState(s).conflicts, 50u) << "no restart before the LBD window is full";
  EXPECT_EQ(s.decisionLevel(), 0);

  // The conflict budget of 0 is already used up and would stop the next call by itself, so it has
  // to go before the propagation budget can be tested alone.
  s.clearBudgets();
  s.setPropagationBudget(1000);
  EXPECT_EQ(runSearch(s), valueUndefined);
  EXPECT_GE(engineState(s).propagations, uint64_t(engineState(s).propagationBudget));
}

TEST(EngineBudget, StrictBudgetEndsThePeriodAtTheBudget) {
  Solver s;
  Formula f = pigeonhole(8);
  addVariables(s, 72);
  for (const auto& c : f) ASSERT_TRUE(addClause(s, c));
  // With this flag the budget is also checked inside a period, which can then end long before a
  // restart would be due.
  engineState(s).budgetEndsPeriod = true;
  s.setConflictBudget(5);
  EXPECT_EQ(runSearch(s), valueUndefined);
  EXPECT_EQ(engineState(s).restarts, 1u);
  // Checked where propagation is quiet: a run of conflicts may pass it.
  EXPECT_GE(engineState(s).conflicts, 5u);
  EXPECT_LT(engineState(s).conflicts, 20u) << "the LBD window (50) is not waited for";
  EXPECT_EQ(s.decisionLevel(), 0);

  // The flag stays set, so this also shows that it does nothing once no budget is in force.
  s.clearBudgets();
  EXPECT_EQ(runSearch(s), valueFalse) << "without a budget the search goes on to the end";
}

TEST(EngineBudget, InterruptEndsThePeriodAtTheNextQuietPass) {
  Solver s;
  Formula f = pigeonhole(6);
  addVariables(s, 42);
  for (const auto& c : f) ASSERT_TRUE(addClause(s, c));
  // The request comes before the search starts. The formula has no unit clauses, so the first
  // propagation is quiet and the flag is seen before any decision or conflict.
  s.requestInterrupt();
  EXPECT_EQ(s.frontEndSearch(), valueUndefined);
  EXPECT_EQ(engineState(s).conflicts, 0u);
  EXPECT_EQ(engineState(s).decisions, 0u);
  EXPECT_EQ(s.decisionLevel(), 0);
  EXPECT_EQ(runSearch(s), valueUndefined) << "the flag is never cleared";
}

TEST(EngineSearch, IncrementalRestartsKeepTheAssumptionLevels) {
  for (bool incremental : {false, true}) {
    Solver s;
    if (incremental) s.setIncrementalMode();
    Formula f = pigeonhole(7);
    // The formula uses variables 1 to 56, which leaves 57 outside every clause.
    addVariables(s, 57);
    for (const auto& c : f) ASSERT_TRUE(addClause(s, c));
    // A free assumption variable, so the pigeonhole search runs above it.
    engineState(s).assumptions.push(lit(57));
    int keptLevel = 0;
    for (int period = 0; period < 5; period++) {
      ASSERT_EQ(s.frontEndSearch(), valueUndefined);
      // With one assumption, a restart in incremental mode may go back to level 1 only, while the
      // normal mode returns to level 0.
      ASSERT_LE(s.decisionLevel(), incremental ? 1 : 0);
      if (s.decisionLevel() == 1) {
        EXPECT_TRUE(s.isTrue(lit(57)));
        keptLevel++;
      }
    }
    if (incremental) {
      // A period may also end at level 0 in incremental mode, so the test asks for at least one
      // kept level and not for five.
      EXPECT_GT(keptLevel, 0);
    }
  }
}

TEST(EngineSearch, FirstReductionAfterTheFirstInterval) {
  Solver s;
  Formula f = pigeonhole(9);
  addVariables(s, 90);
  for (const auto& c : f) ASSERT_TRUE(addClause(s, c));
  uint64_t conflictsBefore = 0;
  while (engineState(s).reductions == 0) {
    // Each call runs one period, so this ends up as the count just before the period that held the
    // reduction. The 2000th conflict must fall between it and the final count.
    conflictsBefore = engineState(s).conflicts;
    ASSERT_TRUE(isUndefined(s.frontEndSearch()));
  }
  ASSERT_EQ(engineState(s).reductions, 1u);
  EXPECT_LT(conflictsBefore, 2000u) << "no reduction before 2000 conflicts";
  EXPECT_GE(engineState(s).conflicts, 2000u);
  EXPECT_EQ(engineState(s).reduceRound, 2u) << "less than a second interval has passed";
  // The interval starts at 2000 and grows by 300, plus possibly some steps of 1000, so 2300, 3300
  // and 4300 all pass.
  EXPECT_EQ((engineState(s).reduceInterval - 2300) % 1000, 0) << engineState(s).reduceInterval;
  EXPECT_GT(engineState(s).removedLearnts, 0u);
}

TEST(EngineSearch, DecisionsFollowActivityAndSavedPhase) {
  Solver s;
  s.createVariable(false, true);  // saved phase positive
  s.createVariable(true, true);   // saved phase negative
  s.createVariable(true, false);  // not a decision variable
  // The bump puts the second variable ahead of the first, so its negative saved phase shows up as
  // -2.
  s.bumpVariable(1);
  EXPECT_EQ(s.chooseDecisionLiteral(), lit(-2));
  // Nothing is assigned between the calls, so getting 1 and not -2 again shows that a chosen
  // variable leaves the order.
  EXPECT_EQ(s.chooseDecisionLiteral(), lit(1));
  EXPECT_EQ(s.chooseDecisionLiteral(), undefinedLiteral);
  double seed = engineState(s).randomSeed;
  // No candidate is left by now, and the random state must advance all the same.
  s.chooseDecisionLiteral();
  EXPECT_NE(engineState(s).randomSeed, seed) << "a draw happens on every call";
}

TEST(EngineSearch, ProgressEstimateWeighsLevels) {
  Solver s;
  addVariables(s, 4);
  ASSERT_TRUE(addClause(s, {1}));
  // Literal 1 sits at level 0 and 2 at level 1. The two unassigned variables add nothing, which
  // gives 0.3125.
  ASSERT_EQ(decide(s, 2), noClause);
  // (1 * 1 + 1/4 * 1) / 4
  EXPECT_DOUBLE_EQ(s.estimateProgress(), (1.0 + 0.25) / 4);
}

TEST(EngineClone, CloneSolvesIndependently) {
  Solver s;
  std::mt19937 rng(7);
  Formula f = randomFormula(rng, 60, 250, 3);
  addVariables(s, 60);
  for (const auto& c : f) ASSERT_TRUE(addClause(s, c));
  // A short first run gives the solver learnt clauses and activities, so the clone is taken from a
  // state in mid-search.
  s.setConflictBudget(100);
  runSearch(s);
  s.clearBudgets();
  // The caller owns the clone, and the cast brings it back to the test's solver type.
  std::unique_ptr<Solver> copy(static_cast<Solver*>(s.clone()));
  TruthValue original = runSearch(s);
  TruthValue cloned = runSearch(*copy);
  EXPECT_EQ(original, cloned);
  // Equal counts require the copy to carry over everything that steers the search, not just the
  // clauses.
  EXPECT_EQ(engineState(s).conflicts, engineState(*copy).conflicts) << "the copy repeats the same search";
  if (cloned == valueTrue) {
    EXPECT_TRUE(currentValuesSatisfy(*copy, f));
  }
}

// ---- Random formulas, checked independently ------------------------------

struct RandomRun {
  // The callers require a minimum of both outcomes, so that a one-sided set of formulas cannot
  // pass unnoticed.
  int sat = 0;
  int unsat = 0;
};

// Solves f (with optional assumptions) and checks the answer: a model must
// satisfy every clause and assumption; unsatisfiability is confirmed by
// brute force, and an expanded final conflict must itself be refutable.
void solveAndCheck(Solver& s, const Formula& f, int n, const std::vector<int>& assumed, RandomRun& run,
                   bool expandingFinal) {
  engineState(s).assumptions.clear();
  for (int x : assumed) engineState(s).assumptions.push(lit(x));
  TruthValue status = runSearch(s);
  ASSERT_FALSE(isUndefined(status));
  if (status == valueTrue) {
    run.sat++;
    ASSERT_TRUE(currentValuesSatisfy(s, f));
    for (int x : assumed) ASSERT_TRUE(s.isTrue(lit(x)));
    for (Variable v = 0; v < n; v++) ASSERT_FALSE(isUndefined(s.valueOf(v))) << "a model assigns every variable";
    return;
  }
  run.unsat++;
  ASSERT_FALSE(bruteForceSatisfiable(f, n, assumed));
  // With no assumption to blame, the formula alone must be unsatisfiable, which is a stronger
  // claim than the one just checked.
  if (engineState(s).finalConflict.empty()) {
    ASSERT_FALSE(bruteForceSatisfiable(f, n));
    return;
  }
  std::vector<int> core;
  for (int x : toDimacs(engineState(s).finalConflict)) {
    ASSERT_NE(std::find(assumed.begin(), assumed.end(), -x), assumed.end()) << "not an assumption";
    core.push_back(-x);
  }
  // The unexpanded conflict names only the failed assumption, which need not be refutable alone:
  // with the clause (1 2) and assumptions 1 and -1 the core is just -1, and setting 2 satisfies
  // that.
  if (expandingFinal) {
    ASSERT_FALSE(bruteForceSatisfiable(f, n, core));
  }
}

TEST(EngineRandom, ThreeSatNearTheThresholdAgreesWithBruteForce) {
  std::mt19937 rng(20240531);
  RandomRun run;
  for (int round = 0; round < 150; round++) {
    // n runs from 6 to 16, so brute force tries at most 65536 assignments.
    int n = 6 + round % 11;
    int m = int(n * 4.3) + int(rng() % 5);
    Formula f = randomFormula(rng, n, m, 3);
    Solver s;
    // Small intervals so that reductions and compactions happen here too.
    engineState(s).reduceInterval = 8;
    engineState(s).incReduceDB = 4;
    engineState(s).garbageFraction = 0.05;
    addVariables(s, n);
    bool consistent = true;
    // addClause stands on the left of && so that it runs for every clause, even after one has
    // failed.
    for (const auto& c : f) consistent = addClause(s, c) && consistent;
    if (!consistent) {
      ASSERT_FALSE(bruteForceSatisfiable(f, n));
      run.unsat++;
      continue;
    }
    solveAndCheck(s, f, n, {}, run, false);
  }
  EXPECT_GT(run.sat, 20);
  EXPECT_GT(run.unsat, 20);
}

TEST(EngineRandom, IncrementalCallsUnderAssumptions) {
  std::mt19937 rng(99);
  RandomRun run;
  for (int round = 0; round < 60; round++) {
    int n = 12;
    Formula f = randomFormula(rng, n, 40, 3);
    bool incremental = round % 2 == 0;
    // Every third round uses the default hook. The last argument of solveAndCheck below repeats
    // this condition and must change with it.
    std::unique_ptr<Solver> s(round % 3 == 0 ? new Solver : new ExpandingSolver);
    if (incremental) s->setIncrementalMode();
    engineState(*s).reduceInterval = 5;
    addVariables(*s, n);
    for (const auto& c : f) ASSERT_TRUE(addClause(*s, c));
    // Several calls on one engine, with clauses added in between.
    for (int call = 0; call < 6 && engineState(*s).consistent; call++) {
      std::vector<int> assumed;
      for (int k = 0; k < 4; k++) {
        // A variable can be drawn twice, so repeated and contradictory assumptions occur too.
        int v = 1 + int(rng() % n);
        assumed.push_back(rng() & 1 ? v : -v);
      }
      solveAndCheck(*s, f, n, assumed, run, round % 3 != 0);
      // A satisfiable answer leaves the model's levels open, and they are undone before new
      // clauses are added.
      s->backtrackTo(0);
      Formula extra = randomFormula(rng, n, 2, 3);
      for (const auto& c : extra) {
        // f must stay in step with the solver, since later answers are checked against it.
        f.push_back(c);
        addClause(*s, c);
      }
      if (!engineState(*s).consistent) {
        ASSERT_FALSE(bruteForceSatisfiable(f, n));
      }
    }
  }
  EXPECT_GT(run.sat, 30);
  EXPECT_GT(run.unsat, 30);
}

TEST(EngineRandom, LargerPlantedFormulasGiveModels) {
  // Clauses satisfied by a hidden assignment: always satisfiable, large
  // enough for restarts, reductions and compaction with default settings.
  std::mt19937 rng(5);
  for (int round = 0; round < 4; round++) {
    int n = 250;
    std::vector<bool> hidden(n + 1);
    for (int v = 1; v <= n; v++) hidden[v] = rng() & 1;
    Formula f;
    while (int(f.size()) < int(n * 4.2)) {
      Formula one = randomFormula(rng, n, 1, 3);
      bool satisfied = false;
      // A literal is satisfied when its sign agrees with the hidden value: -7 counts if hidden[7]
      // is false, because both sides are then false.
      for (int x : one[0]) satisfied |= (x > 0) == hidden[x > 0 ? x : -x];
      if (satisfied) f.push_back(one[0]);
    }
    Solver s;
    addVariables(s, n);
    for (const auto& c : f) ASSERT_TRUE(addClause(s, c));
    ASSERT_EQ(runSearch(s), valueTrue);
    EXPECT_TRUE(currentValuesSatisfy(s, f));
  }
}

TEST(EngineRandom, PigeonholeWithFrequentReductionAndCompaction) {
  Solver s;
  engineState(s).reduceInterval = 100;
  engineState(s).incReduceDB = 10;
  // Without the special step the interval grows by just 10 at a time, which keeps reductions
  // frequent until the refutation.
  engineState(s).specialIncReduceDB = 0;
  engineState(s).garbageFraction = 0.01;
  Formula f = pigeonhole(7);
  addVariables(s, 56);
  for (const auto& c : f) ASSERT_TRUE(addClause(s, c));
  EXPECT_EQ(runSearch(s), valueFalse);
  EXPECT_GT(engineState(s).reductions, 10u) << engineState(s).conflicts;
  EXPECT_FALSE(engineState(s).consistent);
}

}  // namespace
