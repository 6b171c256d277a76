// The consistency checks behind the Debug build's assertions: they hold on
// the states the search leaves, and each one notices the fault it is there
// to find.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "EngineTestSupport.h"

namespace {

using namespace cdcl;
using namespace enginetest;

// Level 1 decides 1; clause {-1, 2, 3, 4} is watched, {-1, 5} implies 5.
void settledState(Solver& s) {
  addVariables(s, 6);
  ASSERT_TRUE(addClause(s, {-1, 2, 3, 4}));
  ASSERT_TRUE(addClause(s, {-1, 5}));
  // Neither literal has a value in the settled state, so a later test can make this clause unit by
  // deciding -2.
  ASSERT_TRUE(addClause(s, {2, 6}));
  ASSERT_EQ(decide(s, 1), noClause);
}

TEST(EngineInvariants, HoldAfterSearchesWithAssumptions) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; round++) {
    Solver s;
    const int n = 12;
    addVariables(s, n);
    for (const auto& clause : randomFormula(rng, n, 50, 3)) addClause(s, clause);
    // The assumptions use variables 1, 2 and 3 once each, so they cannot contradict one another
    // directly.
    for (int k = 0; k < 3; k++) engineState(s).assumptions.push(lit(rng() & 1 ? k + 1 : -(k + 1)));
    const TruthValue result = runSearch(s);
    EXPECT_TRUE(s.trailIsConsistent()) << round;
    EXPECT_TRUE(s.watchesAreConsistent()) << round;
    if (result == valueTrue) {
      EXPECT_TRUE(s.propagationIsComplete()) << round;
    } else {
      EXPECT_TRUE(s.finalConflictNegatesAssumptions()) << round;
    }
  }
}

TEST(EngineInvariants, EachCheckFindsItsFault) {
  // Pairs one deliberate corruption with the check that must report it; the name identifies the
  // pair when a test fails.
  struct Fault {
    const char* name;
    std::function<void(Solver&)> inject;
    std::function<bool(const Solver&)> check;
  };
  auto trail = [](const Solver& s) { return s.trailIsConsistent(); };
  auto watches = [](const Solver& s) { return s.watchesAreConsistent(); };
  auto complete = [](const Solver& s) { return s.propagationIsComplete(); };
  // Variable arrays count from 0: index 4 is variable 5, implied at level 1, and index 2 is
  // variable 3, which has no value. clauses[0] is {-1, 2, 3, 4}, so it cannot be the reason for 5.
  // A watch list is indexed by the negation of the watched literal.
  const std::vector<Fault> faults = {
      {"level differs from the trail segment", [](Solver& s) { engineState(s).reasonAndLevel[4].level = 0; }, trail},
      {"value without a trail entry", [](Solver& s) { engineState(s).values[2] = valueFalse; }, trail},
      {"reason without its literal",
       [](Solver& s) { engineState(s).reasonAndLevel[4].reason = engineState(s).clauses[0]; }, trail},
      // Propagating 1 moved the long clause's watches to 2 and 3.
      {"watcher missing", [](Solver& s) { engineState(s).longWatches[lit(-3)].pop(); }, watches},
      {"guard from outside the clause", [](Solver& s) { engineState(s).longWatches[lit(-3)][0].guard = lit(5); },
       watches},
      {"two-literal clause in the long family",
       [](Solver& s) { engineState(s).longWatches.push(lit(-2), engineState(s).binaryWatches[lit(-2)][0]); }, watches},
      {"unit clause not propagated",
       [](Solver& s) {
         s.openDecisionLevel();
         s.enqueue(lit(-2));
         // Moving the head to the end of the trail makes -2 look propagated, although {2, 6} still
         // needs 6 to become true.
         engineState(s).propagationHead = engineState(s).trail.size();
       },
       complete},
  };
  for (const Fault& fault : faults) {
    // Faults are not undone, so each gets a fresh solver. The checks must hold first, or a failure
    // afterwards would not prove that the injected fault caused it.
    Solver s;
    settledState(s);
    ASSERT_TRUE(s.trailIsConsistent());
    ASSERT_TRUE(s.watchesAreConsistent());
    ASSERT_TRUE(s.propagationIsComplete());
    fault.inject(s);
    EXPECT_FALSE(fault.check(s)) << fault.name;
  }
}

TEST(EngineInvariants, InputClausesWaitingForTheirWatchesAreNotMissing) {
  Solver s;
  addVariables(s, 3);
  Vector<Literal> clause;
  for (int x : {1, -2, 3}) clause.push(lit(x));
  // Calls the engine directly because the addClause helper would attach the watches at once and
  // skip the waiting state tested here.
  ASSERT_TRUE(s.addClauseVector(clause));
  ASSERT_LT(engineState(s).attachedInputCount, engineState(s).clauses.size()) << "stored, not yet watched";
  EXPECT_TRUE(s.watchesAreConsistent());
  s.attachPendingClauses();
  EXPECT_TRUE(s.watchesAreConsistent());
}

TEST(EngineInvariants, FinalConflictOutsideTheAssumptionsIsFound) {
  Solver s;
  addVariables(s, 3);
  // No search runs; both lists are set by hand. Assuming 1 and -2 allows only -1 and 2 in the
  // final conflict.
  engineState(s).assumptions.push(lit(1));
  engineState(s).assumptions.push(lit(-2));
  engineState(s).finalConflict.push(lit(-1));
  engineState(s).finalConflict.push(lit(2));
  EXPECT_TRUE(s.finalConflictNegatesAssumptions());
  // The negation of 3 is not among the assumptions, so this one extra literal must make the check
  // fail.
  engineState(s).finalConflict.push(lit(3));
  EXPECT_FALSE(s.finalConflictNegatesAssumptions());
}

}  // namespace
