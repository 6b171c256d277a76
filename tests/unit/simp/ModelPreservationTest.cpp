// Randomised: preprocessing, alone, repeated and followed by search, keeps
// the models of random formulas, checked against brute force.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SimpTestSupport.h"
#include "support/BruteForce.h"

using namespace simptest;
using cdcl::SimpSolver;
using cdcl::TruthValue;

namespace {

using testsupport::bruteForceSatisfiable;
using testsupport::Formula;
using testsupport::satisfiedBy;

// Literals are drawn independently, so a clause may repeat a literal or contain both signs of a
// variable. Such input is wanted, since adding clauses has to cope with it.
Formula randomFormula(std::mt19937& rng, int variables) {
  std::uniform_int_distribution<int> clauseCount(variables / 2 + 1, 4 * variables);
  std::uniform_int_distribution<int> width(1, 4);
  std::uniform_int_distribution<int> variable(1, variables);
  Formula f;
  int m = clauseCount(rng);
  for (int i = 0; i < m; i++) {
    std::vector<int> c;
    int w = width(rng);
    // A drawn width of 1 survives one time in three, which lowers the share of units from 1/4 to
    // 1/12.
    if (w == 1 && rng() % 3 != 0) w = 2;  // fewer units
    for (int k = 0; k < w; k++) c.push_back(rng() % 2 ? variable(rng) : -variable(rng));
    f.push_back(c);
  }
  return f;
}

// All but turnOff are copied into the solver by configure; turnOff is passed to runPreprocessing
// by the test that uses it.
struct Configuration {
  int grow;
  int clauseLimit;
  int subsumptionLimit;
  bool asymm;
  bool rcheck;
  double garbageFraction;
  bool turnOff;
};

Configuration randomConfiguration(std::mt19937& rng) {
  // Repeated values raise their odds: grow is 0 in two draws out of five.
  const int grows[] = {0, 0, 1, 3, -1};
  const int clauseLimits[] = {20, 20, 3, 2, -1};
  const int subsumptionLimits[] = {1000, 3, 2, -1};
  const double fractions[] = {0.5, 0.5, 0.000001};
  // A braced initializer evaluates its elements from left to right, so the generator is consumed
  // in a fixed order and a seed reproduces the same run.
  return Configuration{grows[rng() % 5],          clauseLimits[rng() % 5], subsumptionLimits[rng() % 4],
                       rng() % 3 == 0,            rng() % 4 == 0,          fractions[rng() % 3],
                       rng() % 4 != 0};
}

void configure(SimpSolver& s, const Configuration& c) {
  simpState(s).growthAllowance = c.grow;
  simpState(s).resolventSizeLimit = c.clauseLimit;
  simpState(s).subsumptionSizeLimit = c.subsumptionLimit;
  simpState(s).useAsymmetricBranching = c.asymm;
  simpState(s).useImpliedCheck = c.rcheck;
  simpState(s).simplifyGarbageFraction = c.garbageFraction;
}

// The formula left by the preprocessor: its live clauses and the root
// literals on variables that were not eliminated.
Formula remainingFormula(const SimpSolver& s) {
  Formula f;
  for (int i = 0; i < engineState(s).clauses.size(); i++) {
    // Removed clauses can still be listed here, and counting them would make the remaining formula
    // too strict.
    if (!isLive(s, engineState(s).clauses[i])) continue;
    f.push_back(clauseLiterals(s, engineState(s).clauses[i]));
    for (int l : f.back())
      EXPECT_FALSE(simpState(s).eliminatedFlags[std::abs(l) - 1]) << "eliminated variable in a clause";
  }
  for (int i = 0; i < engineState(s).trail.size(); i++) {
    Literal l = engineState(s).trail[i];
    Variable v = cdcl::variableOf(l);
    // The caller tries only assignments in which the eliminated bits are 0, so a positive unit on
    // an eliminated variable would wrongly reject all of them.
    if (!simpState(s).eliminatedFlags[v]) f.push_back({testsupport::dimacs(l)});
  }
  return f;
}

// Every model of the remaining formula completes to a model of the
// original, and the remaining formula has exactly the models of the
// original projected onto the variables that were not eliminated.
void checkModelsPreserved(SimpSolver& s, const Formula& original, int variables, std::mt19937& rng) {
  Formula remaining = remainingFormula(s);
  unsigned eliminatedMask = 0;
  for (Variable v = 0; v < variables; v++)
    if (simpState(s).eliminatedFlags[v]) eliminatedMask |= 1u << v;
  for (Variable v = 0; v < variables; v++) {
    EXPECT_FALSE(simpState(s).frozenFlags[v] && simpState(s).eliminatedFlags[v]) << "frozen variable eliminated";
  }

  std::set<unsigned> projectedOriginal, projectedRemaining;
  // Bit v of an assignment is the value of variable v. The callers use at most 12 variables, so
  // there are at most 4096 assignments to try.
  for (unsigned a = 0; a < (1u << variables); a++) {
    // Clearing the eliminated bits projects the assignment: with mask 010, both 111 and 101 become
    // 101.
    if (satisfiedBy(original, a)) projectedOriginal.insert(a & ~eliminatedMask);
    // Keeping the eliminated bits at 0 visits each assignment of the remaining variables exactly
    // once, in the same form as the projected models above.
    if ((a & eliminatedMask) != 0 || !satisfiedBy(remaining, a)) continue;
    projectedRemaining.insert(a);
    // Eliminated variables start from arbitrary values.
    unsigned start = a | (unsigned(rng()) & eliminatedMask);
    // The model is written by hand, with no search, so completion is tested on every model and not
    // just the one a search would find.
    engineState(s).model.clear();
    for (Variable v = 0; v < variables; v++) engineState(s).model.push(cdcl::truthValueOf((start >> v) & 1));
    s.completeModel();
    unsigned completed = 0;
    for (Variable v = 0; v < variables; v++) {
      ASSERT_FALSE(cdcl::isUndefined(engineState(s).model[v]));
      if (engineState(s).model[v] == cdcl::valueTrue) completed |= 1u << v;
    }
    ASSERT_EQ(completed & ~eliminatedMask, a) << "completion changed a variable that was not eliminated";
    ASSERT_TRUE(satisfiedBy(original, completed)) << "completed model violates an original clause";
  }
  // The loop showed that each remaining model extends to an original one. Equality adds the other
  // direction, that no original model was lost, and for an unsatisfiable original both sets must
  // be empty.
  EXPECT_EQ(projectedOriginal, projectedRemaining);
}

}  // namespace

TEST(SimpRandomised, PreprocessingPreservesModelsAndCompletionRepairsThem) {
  std::mt19937 rng(20240611);
  int satisfiable = 0, unsatisfiable = 0, eliminatedTotal = 0;
  for (int instance = 0; instance < 1000; instance++) {
    int variables = 3 + int(rng() % 10);
    Formula original = randomFormula(rng, variables);
    Configuration config = randomConfiguration(rng);
    SimpSolver s;
    configure(s, config);
    addVariables(s, variables);
    for (Variable v = 0; v < variables; v++)
      if (rng() % 6 == 0) s.freezeVariable(v, true);

    bool consistent = true;
    // The call stands before the && so that every clause is added even after one has failed; the
    // other order would skip the rest.
    for (const std::vector<int>& c : original) consistent = addClause(s, c) && consistent;
    consistent = s.runPreprocessing(config.turnOff) && consistent;

    const bool bruteSat = bruteForceSatisfiable(original, variables);
    SCOPED_TRACE("instance " + std::to_string(instance));
    // Only one direction is checked, because preprocessing need not notice that a formula is
    // unsatisfiable. An unnoticed case goes on to the model comparison and is counted as
    // unsatisfiable there.
    if (!consistent) {
      ASSERT_FALSE(bruteSat) << "preprocessing refuted a satisfiable formula";
      unsatisfiable++;
      continue;
    }
    for (Variable v = 0; v < variables; v++) eliminatedTotal += simpState(s).eliminatedFlags[v];
    checkModelsPreserved(s, original, variables, rng);
    // A fatal assertion in checkModelsPreserved leaves only that function, so the test has to stop
    // itself.
    if (::testing::Test::HasFatalFailure()) return;
    (bruteSat ? satisfiable : unsatisfiable)++;
  }
  // The sample must exercise both outcomes and real elimination.
  EXPECT_GT(satisfiable, 300);
  EXPECT_GT(unsatisfiable, 100);
  EXPECT_GT(eliminatedTotal, 1500);
}

TEST(SimpRandomised, RepeatedPreprocessingWithClausesAddedInBetween) {
  std::mt19937 rng(77);
  for (int instance = 0; instance < 300; instance++) {
    int variables = 4 + int(rng() % 7);
    Formula first = randomFormula(rng, variables);
    // Keeps about half the clauses to leave room for the second batch. With at least 4 variables a
    // formula has 3 or more clauses, so this never lengthens it.
    first.resize(first.size() / 2 + 1);
    SimpSolver s;
    configure(s, randomConfiguration(rng));
    addVariables(s, variables);
    bool consistent = true;
    for (const std::vector<int>& c : first) consistent = addClause(s, c) && consistent;
    // Passing false keeps the preprocessor usable for the second round below.
    consistent = s.runPreprocessing(false) && consistent;

    // More clauses over variables that are still present.
    Formula all = first;
    std::vector<int> present;
    for (Variable v = 0; v < variables; v++)
      if (!simpState(s).eliminatedFlags[v]) present.push_back(v + 1);
    // After a refutation nothing more is added, so the list in all still matches what the solver
    // was given.
    if (consistent && !present.empty()) {
      for (int i = 0; i < 2 * variables; i++) {
        std::vector<int> c;
        int w = 1 + int(rng() % 3);
        for (int k = 0; k < w; k++) {
          int v = present[rng() % present.size()];
          c.push_back(rng() % 2 ? v : -v);
        }
        all.push_back(c);
        consistent = addClause(s, c) && consistent;
      }
      consistent = s.runPreprocessing(rng() % 2 == 0) && consistent;
    }

    const bool bruteSat = bruteForceSatisfiable(all, variables);
    SCOPED_TRACE("instance " + std::to_string(instance));
    if (!consistent) {
      ASSERT_FALSE(bruteSat);
      continue;
    }
    // Variables may have been eliminated in both rounds, so completion has to undo them across the
    // two runs.
    checkModelsPreserved(s, all, variables, rng);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Preprocessing, search and completion together, as a front end solves:
// the status agrees with brute force (under the assumptions) and every
// completed model satisfies every original clause and the assumptions.
TEST(SimpRandomised, SolvingAfterPreprocessingAgreesWithBruteForce) {
  std::mt19937 rng(4242);
  int satisfiable = 0, unsatisfiable = 0;
  for (int instance = 0; instance < 600; instance++) {
    int variables = 3 + int(rng() % 10);
    Formula original = randomFormula(rng, variables);
    SimpSolver s;
    configure(s, randomConfiguration(rng));
    addVariables(s, variables);
    bool consistent = true;
    for (const std::vector<int>& c : original) consistent = addClause(s, c) && consistent;
    SCOPED_TRACE("instance " + std::to_string(instance));

    // Two solving calls, each under up to two random assumptions; the first
    // keeps the preprocessor on so that the second preprocesses again. Only
    // variables still present can be assumed.
    bool entryPointStyle = rng() % 2 == 0;
    if (entryPointStyle) consistent = s.runPreprocessing(true) && consistent;
    for (int call = 0; call < 2; call++) {
      // Assumptions hold for one call only, so the list and the constrained formula are both
      // rebuilt each time. The present variables are collected again too, since the first call may
      // have eliminated more.
      engineState(s).assumptions.clear();
      Formula constrained = original;
      std::vector<int> present;
      for (Variable v = 0; v < variables; v++)
        if (!s.isEliminated(v)) present.push_back(v + 1);
      int assumed = present.empty() ? 0 : int(rng() % 3);
      // Draws may repeat a variable, even with opposite signs. The constrained formula is then
      // unsatisfiable, and the solver has to say so.
      for (int k = 0; k < assumed; k++) {
        int v = present[rng() % present.size()];
        int l = rng() % 2 ? v : -v;
        engineState(s).assumptions.push(lit(l));
        constrained.push_back({l});
      }
      // A call has to hand the frozen flags back as it found them; one left set would keep its
      // variable from being eliminated in a later call.
      std::vector<uint8_t> frozenBefore(simpState(s).frozenFlags.begin(), simpState(s).frozenFlags.end());
      // A solver already found inconsistent is not run again, and its result counts as false. A
      // false result under assumptions leaves consistent unchanged, so the next call still solves.
      TruthValue result = consistent ? s.solveInternal(true, call == 1) : cdcl::valueFalse;
      EXPECT_EQ(std::vector<uint8_t>(simpState(s).frozenFlags.begin(), simpState(s).frozenFlags.end()), frozenBefore);

      const bool bruteSat = bruteForceSatisfiable(constrained, variables);
      ASSERT_FALSE(cdcl::isUndefined(result));
      ASSERT_EQ(result == cdcl::valueTrue, bruteSat);
      if (result != cdcl::valueTrue) {
        unsatisfiable++;
        continue;
      }
      satisfiable++;
      // The model must cover the eliminated variables as well, because the original clauses
      // mention them.
      ASSERT_EQ(engineState(s).model.size(), variables);
      unsigned model = 0;
      for (Variable v = 0; v < variables; v++) {
        ASSERT_FALSE(cdcl::isUndefined(engineState(s).model[v]));
        if (engineState(s).model[v] == cdcl::valueTrue) model |= 1u << v;
      }
      ASSERT_TRUE(satisfiedBy(constrained, model)) << "model violates an original clause or assumption";
    }
  }
  // Out of 1200 calls, both outcomes must occur often enough for the comparison to mean something.
  EXPECT_GT(satisfiable, 300);
  EXPECT_GT(unsatisfiable, 200);
}
