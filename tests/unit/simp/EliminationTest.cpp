// Bounded variable elimination, the preprocessing driver, frozen variables
// and model completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SimpTestSupport.h"
#include "support/BruteForce.h"

using namespace simptest;
using cdcl::ClauseRef;
using cdcl::SimpSolver;
using cdcl::TruthValue;

namespace {

int liveClauseCount(const SimpSolver& s) {
  int count = 0;
  for (int i = 0; i < engineState(s).clauses.size(); i++) count += isLive(s, engineState(s).clauses[i]);
  return count;
}

std::multiset<std::vector<int>> liveClauses(const SimpSolver& s) {
  std::multiset<std::vector<int>> result;
  for (int i = 0; i < engineState(s).clauses.size(); i++) {
    if (!isLive(s, engineState(s).clauses[i])) continue;
    std::vector<int> lits = clauseLiterals(s, engineState(s).clauses[i]);
    std::sort(lits.begin(), lits.end());
    result.insert(lits);
  }
  return result;
}

std::vector<int> stackWords(const SimpSolver& s) {
  std::vector<int> words;
  for (int i = 0; i < simpState(s).eliminationStack.size(); i++) words.push_back(int(simpState(s).eliminationStack[i]));
  return words;
}

}  // namespace

TEST(SimpElimination, PureAndUnusedVariablesTakeTheirDefaults) {
  SimpSolver s;
  addVariables(s, 5);
  s.freezeVariable(1, true);
  s.freezeVariable(2, true);
  addClause(s, {1, 2});    // variable 0 only positive
  addClause(s, {1, 3});
  addClause(s, {-5, 2});   // variable 4 only negative
  addClause(s, {-5, -3});  // variable 3 occurs nowhere
  ASSERT_TRUE(s.runPreprocessing(true));

  for (Variable v : {0, 3, 4}) {
    EXPECT_TRUE(s.isEliminated(v)) << v;
    EXPECT_FALSE(engineState(s).isDecisionVariable[v]) << v;
  }
  EXPECT_FALSE(s.isEliminated(1));
  EXPECT_FALSE(s.isEliminated(2));
  EXPECT_EQ(liveClauseCount(s), 0);
  // Nothing stored but one default literal per variable.
  std::vector<int> words = stackWords(s);
  ASSERT_EQ(words.size(), 6u);
  std::set<int> defaults;
  for (int i = 0; i < 6; i += 2) {
    EXPECT_EQ(words[i + 1], 1);
    defaults.insert(words[i]);
  }
  EXPECT_EQ(defaults, (std::set<int>{lit(1), lit(-4), lit(-5)}));

  engineState(s).model.clear();
  s.completeModel();
  ASSERT_EQ(engineState(s).model.size(), 5);
  EXPECT_EQ(engineState(s).model[0], cdcl::valueTrue);
  EXPECT_EQ(engineState(s).model[3], cdcl::valueFalse);
  EXPECT_EQ(engineState(s).model[4], cdcl::valueFalse);
  EXPECT_EQ(engineState(s).model[1], cdcl::valueTrue);  // not eliminated: the initial fill
}

struct BoundCase {
  const char* name;
  int grow;
  std::vector<std::vector<int>> clauses;  // over variable 1 (eliminated) and frozen others
  bool eliminated;
};

class SimpEliminationBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(SimpEliminationBound, ResolventCountAgainstClausesPlusGrow) {
  const BoundCase& param = GetParam();
  SimpSolver s;
  simpState(s).growthAllowance = param.grow;
  addVariables(s, 10);
  for (Variable v = 1; v < 10; v++) s.freezeVariable(v, true);
  for (const std::vector<int>& c : param.clauses) ASSERT_TRUE(addClause(s, c));
  ASSERT_TRUE(s.tryEliminate(0));
  EXPECT_EQ(s.isEliminated(0), param.eliminated);
  if (!param.eliminated) {
    EXPECT_EQ(liveClauseCount(s), int(param.clauses.size()));
    EXPECT_TRUE(simpState(s).eliminationStack.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    SimpTable, SimpEliminationBound,
    ::testing::Values(BoundCase{"TwoByTwo", 0, {{1, 2}, {1, 3}, {-1, 4}, {-1, 5}}, true},
                      BoundCase{"TwoByThree", 0, {{1, 2}, {1, 3}, {-1, 4}, {-1, 5}, {-1, 6}}, false},
                      BoundCase{"TwoByThreeGrowOne", 1, {{1, 2}, {1, 3}, {-1, 4}, {-1, 5}, {-1, 6}}, true},
                      BoundCase{"TwoByTwoGrowMinusOne", -1, {{1, 2}, {1, 3}, {-1, 4}, {-1, 5}}, false},
                      BoundCase{"PureWithNegativeGrow", -5, {{1, 2}, {1, 3}}, true},
                      // Two of the six resolvents are tautologies and do not count.
                      BoundCase{"TautologiesNotCounted", 0, {{1, 2}, {1, 3}, {-1, -2}, {-1, -3}, {-1, 4}}, true},
                      BoundCase{"HugeGrow", 2147483647, {{1, 2}, {1, 3}, {-1, 4}, {-1, 5}, {-1, 6}}, true}),
    [](const ::testing::TestParamInfo<BoundCase>& row) { return std::string(row.param.name); });

TEST(SimpElimination, ResolventsReplaceTheClausesAndTheSmallerSideIsStored) {
  SimpSolver s;
  addVariables(s, 6);
  for (Variable v = 1; v < 6; v++) s.freezeVariable(v, true);
  addClause(s, {2, 1, 3});
  addClause(s, {-1, 4});
  addClause(s, {-1, 5});
  ASSERT_TRUE(s.tryEliminate(0));
  ASSERT_TRUE(s.isEliminated(0));
  EXPECT_EQ(liveClauses(s), (std::multiset<std::vector<int>>{{2, 3, 4}, {2, 3, 5}}));
  EXPECT_EQ(simpState(s).occurrences[0].size(), 0);
  EXPECT_EQ(simpState(s).literalOccurrenceCount[lit(1)], 0);
  EXPECT_EQ(simpState(s).literalOccurrenceCount[lit(-1)], 0);
  // One positive clause against two negative: the positive one is stored
  // with the eliminated literal first, then the negative default.
  EXPECT_EQ(stackWords(s), (std::vector<int>{lit(1), lit(2), lit(3), 3, lit(-1), 1}));
}

// The clauses on the variable are still attached while its resolvents are
// added, and propagation through them proves every resolvent: the implied
// check must not discard them, or the clause set loses constraints.
TEST(SimpElimination, ImpliedCheckKeepsEveryResolvent) {
  SimpSolver s;
  simpState(s).useImpliedCheck = true;
  addVariables(s, 4);
  for (Variable v = 1; v < 4; v++) s.freezeVariable(v, true);
  addClause(s, {1, 2});
  addClause(s, {-1, 3});
  addClause(s, {-1, 4});
  ASSERT_TRUE(s.tryEliminate(0));
  ASSERT_TRUE(s.isEliminated(0));
  EXPECT_EQ(liveClauses(s), (std::multiset<std::vector<int>>{{2, 3}, {2, 4}}));
  // A clause implied by the remaining ones is still skipped.
  EXPECT_TRUE(addClause(s, {2, 3, 4}));
  EXPECT_EQ(liveClauseCount(s), 2);
}

TEST(SimpElimination, StoredClausePutsTheEliminatedLiteralFirst) {
  SimpSolver s;
  addVariables(s, 4);
  cdcl::Vector<Literal> literals;
  for (int d : {1, 2, -3, 4}) literals.push(lit(d));  // a b v c with v = 3
  ClauseRef ref = engineState(s).arena.allocate(literals, false);
  s.pushEliminatedClause(2, engineState(s).arena[ref]);
  s.pushDefaultLiteral(lit(3));
  EXPECT_EQ(stackWords(s), (std::vector<int>{lit(-3), lit(2), lit(1), lit(4), 4, lit(3), 1}));
}

struct LengthCase {
  int limit;
  bool sharedLiteral;
  bool eliminated;
};

class SimpEliminationLengthLimit : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SimpEliminationLengthLimit, OneLongResolventPreventsElimination) {
  const LengthCase& param = GetParam();
  SimpSolver s;
  simpState(s).resolventSizeLimit = param.limit;
  simpState(s).growthAllowance = 0;
  addVariables(s, 30);
  for (Variable v = 1; v < 30; v++) s.freezeVariable(v, true);
  std::vector<int> positive{1}, negative{-1};
  for (int i = 0; i < 10; i++) positive.push_back(2 + i);  // 10 others
  negative.push_back(param.sharedLiteral ? 2 : 12);
  for (int i = 0; i < 10; i++) negative.push_back(13 + i);  // 11 others
  addClause(s, positive);
  addClause(s, negative);
  int length = 0;
  ASSERT_TRUE(s.resolventLength(engineState(s).clauses[0], engineState(s).clauses[1], 0, length));
  EXPECT_EQ(length, param.sharedLiteral ? 20 : 21);
  ASSERT_TRUE(s.tryEliminate(0));
  EXPECT_EQ(s.isEliminated(0), param.eliminated);
}

INSTANTIATE_TEST_SUITE_P(SimpBoundary, SimpEliminationLengthLimit,
                         ::testing::Values(LengthCase{20, false, false}, LengthCase{21, false, true},
                                           LengthCase{-1, false, true}, LengthCase{20, true, true}),
                         [](const ::testing::TestParamInfo<LengthCase>& row) {
                           std::string limit = row.param.limit < 0 ? "NoLimit" : "Limit" + std::to_string(row.param.limit);
                           return limit + (row.param.sharedLiteral ? "Shared" : "Disjoint");
                         });

TEST(SimpElimination, ResolveOnOrdersSmallerClauseFirstAndDetectsTautologies) {
  SimpSolver s;
  addVariables(s, 6);
  for (Variable v = 0; v < 6; v++) s.freezeVariable(v, true);
  addClause(s, {1, 2, 3});
  addClause(s, {-1, 4, 2, 5});
  addClause(s, {-1, -3});
  cdcl::Vector<Literal> out;
  ASSERT_TRUE(s.resolveOn(engineState(s).clauses[0], engineState(s).clauses[1], 0, out));
  // Clause 0 is smaller: its unshared literal 3 first, then clause 1 without -1.
  std::vector<Literal> got(out.begin(), out.end());
  EXPECT_EQ(got, (std::vector<Literal>{lit(3), lit(2), lit(4), lit(5)}));
  int length = 0;
  ASSERT_TRUE(s.resolventLength(engineState(s).clauses[0], engineState(s).clauses[1], 0, length));
  EXPECT_EQ(length, 4);
  EXPECT_FALSE(s.resolveOn(engineState(s).clauses[0], engineState(s).clauses[2], 0, out));
  EXPECT_FALSE(s.resolventLength(engineState(s).clauses[0], engineState(s).clauses[2], 0, length));
}

struct CompletionCase {
  TruthValue other;
  TruthValue expected;
};

class SimpCompletion : public ::testing::TestWithParam<CompletionCase> {};

// Stored clause (v a) with default -v: v becomes true only when a is false.
TEST_P(SimpCompletion, StoredClauseForcesOnlyWhenEveryOtherLiteralIsFalse) {
  SimpSolver s;
  addVariables(s, 2);
  cdcl::Vector<Literal> literals;
  literals.push(lit(2));
  literals.push(lit(1));
  ClauseRef ref = engineState(s).arena.allocate(literals, false);
  s.pushEliminatedClause(0, engineState(s).arena[ref]);
  s.pushDefaultLiteral(lit(-1));
  engineState(s).model.growTo(2);
  engineState(s).model[0] = cdcl::valueTrue;
  engineState(s).model[1] = GetParam().other;
  s.completeModel();
  EXPECT_EQ(engineState(s).model[0], GetParam().expected);
  EXPECT_EQ(engineState(s).model[1], GetParam().other);
}

INSTANTIATE_TEST_SUITE_P(SimpTable, SimpCompletion,
                         ::testing::Values(CompletionCase{cdcl::valueTrue, cdcl::valueFalse},
                                           CompletionCase{cdcl::valueUndefined, cdcl::valueFalse},
                                           CompletionCase{3, cdcl::valueFalse},
                                           CompletionCase{cdcl::valueFalse, cdcl::valueTrue}),
                         [](const ::testing::TestParamInfo<CompletionCase>& row) {
                           return "OtherValue" + std::to_string(int(row.param.other));
                         });

TEST(SimpCompletion, LaterEliminationsAreCompletedFirst) {
  // v0 eliminated first, stored clause (v0 v1); v1 later, stored clause
  // (v1 v2). Read backwards, v1 is settled before v0 looks at it.
  SimpSolver s;
  addVariables(s, 3);
  cdcl::Vector<Literal> first, second;
  first.push(lit(1));
  first.push(lit(2));
  second.push(lit(2));
  second.push(lit(3));
  s.pushEliminatedClause(0, engineState(s).arena[engineState(s).arena.allocate(first, false)]);
  s.pushDefaultLiteral(lit(-1));
  s.pushEliminatedClause(1, engineState(s).arena[engineState(s).arena.allocate(second, false)]);
  s.pushDefaultLiteral(lit(-2));
  engineState(s).model.growTo(3, cdcl::valueTrue);
  engineState(s).model[2] = cdcl::valueFalse;
  s.completeModel();
  EXPECT_EQ(engineState(s).model[1], cdcl::valueTrue);   // forced by (v1 v2) with v2 false
  EXPECT_EQ(engineState(s).model[0], cdcl::valueFalse);  // (v0 v1) already satisfied
}

TEST(SimpDriver, FrozenAndAssignedVariablesAreNeverEliminated) {
  SimpSolver s;
  addVariables(s, 4);
  s.freezeVariable(0, true);
  addClause(s, {1, 2});
  addClause(s, {1, 3});
  addClause(s, {4});
  ASSERT_TRUE(s.runPreprocessing(true));
  EXPECT_FALSE(s.isEliminated(0));
  EXPECT_TRUE(engineState(s).isDecisionVariable[0]);
  EXPECT_FALSE(s.isEliminated(3));
  EXPECT_EQ(s.valueOf(3), cdcl::valueTrue);
  // Variables 1 and 2 are pure once nothing else can go.
  EXPECT_TRUE(s.isEliminated(1));
  EXPECT_TRUE(s.isEliminated(2));
  EXPECT_EQ(liveClauseCount(s), 0);
}

TEST(SimpDriver, AsymmetricBranchingShortensAFrozenVariablesClause) {
  SimpSolver s;
  simpState(s).useAsymmetricBranching = true;
  addVariables(s, 4);
  for (Variable v = 0; v < 4; v++) s.freezeVariable(v, true);
  addClause(s, {4, 1, 2});  // the others imply (1 2) by propagation
  addClause(s, {1, 3});
  addClause(s, {2, -3});
  ASSERT_TRUE(s.runPreprocessing(false));
  EXPECT_FALSE(s.isEliminated(3));
  EXPECT_EQ(liveClauses(s), (std::multiset<std::vector<int>>{{1, 2}, {1, 3}, {-3, 2}}));
  EXPECT_TRUE(simpState(s).frozenFlags[3]);
  EXPECT_TRUE(simpState(s).preprocessingActive);

  SimpSolver without;
  addVariables(without, 4);
  for (Variable v = 0; v < 4; v++) without.freezeVariable(v, true);
  addClause(without, {4, 1, 2});
  addClause(without, {1, 3});
  addClause(without, {2, -3});
  ASSERT_TRUE(without.runPreprocessing(false));
  EXPECT_EQ(liveClauses(without), (std::multiset<std::vector<int>>{{1, 2, 4}, {1, 3}, {-3, 2}}));
}

TEST(SimpDriver, TurningOffReleasesTheListsAndDropsSignatures) {
  SimpSolver s;
  addVariables(s, 6);
  for (Variable v = 0; v < 3; v++) s.freezeVariable(v, true);
  addClause(s, {1, 2, 3});
  addClause(s, {-1, -2, 3});
  addClause(s, {1, -2, -3});
  addClause(s, {1, 2, 4});
  addClause(s, {-4, 5, 6});
  ASSERT_TRUE(s.runPreprocessing(true));
  EXPECT_FALSE(simpState(s).preprocessingActive);
  EXPECT_TRUE(engineState(s).removeSatisfiedInputs);
  EXPECT_FALSE(engineState(s).arena.withSignatures);
  EXPECT_EQ(simpState(s).occurrences.size(), 0);
  EXPECT_EQ(simpState(s).literalOccurrenceCount.size(), 0);
  EXPECT_EQ(simpState(s).touched.size(), 0);
  EXPECT_TRUE(simpState(s).eliminationQueue.empty());
  EXPECT_EQ(simpState(s).subsumptionQueue.bufferSize(), 1);
  EXPECT_EQ(engineState(s).arena.wasted, 0u);
  ASSERT_EQ(engineState(s).clauses.size(), 3);
  for (int i = 0; i < engineState(s).clauses.size(); i++) {
    EXPECT_TRUE(isLive(s, engineState(s).clauses[i]));
    EXPECT_EQ(engineState(s).arena[engineState(s).clauses[i]].extraWords, 0u);
  }
  for (Variable v = 3; v < 6; v++) EXPECT_TRUE(s.isEliminated(v));
  // Variables created afterwards only get their flags.
  Variable late = s.createVariable(true, true);
  EXPECT_EQ(simpState(s).frozenFlags.size(), late + 1);
  EXPECT_EQ(simpState(s).eliminatedFlags.size(), late + 1);
  EXPECT_EQ(simpState(s).occurrences.size(), 0);
  EXPECT_TRUE(s.runPreprocessing(true));
}

class SimpClauseCountCutOff : public ::testing::TestWithParam<int> {};

// The cut-off looks only at the length of the input clause list, so one
// real clause listed many times stands in for a huge input.
TEST_P(SimpClauseCountCutOff, MoreThan4800000ClausesSkipPreprocessing) {
  int listed = GetParam();
  SimpSolver s;
  addVariables(s, 2);
  addClause(s, {1, 2});
  s.registerPendingClauses();  // the copies below are listed, not registered
  ClauseRef only = engineState(s).clauses[0];
  while (engineState(s).clauses.size() < listed) engineState(s).clauses.push(only);
  engineState(s).attachedInputCount = engineState(s).clauses.size();  // listed, not watched

  ::testing::internal::CaptureStdout();
  bool result = s.runPreprocessing(true);
  std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(result);
  EXPECT_FALSE(simpState(s).preprocessingActive);
  EXPECT_FALSE(engineState(s).arena.withSignatures);
  bool skipped = listed > 4800000;
  EXPECT_EQ(output, skipped ? "c Too many clauses... No preprocessing\n" : "");
  EXPECT_EQ(s.isEliminated(0), !skipped);
  EXPECT_EQ(engineState(s).clauses.size(), skipped ? listed : 0);
}

INSTANTIATE_TEST_SUITE_P(SimpBoundary, SimpClauseCountCutOff, ::testing::Values(4800000, 4800001));

TEST(SimpDriver, InterruptStopsBeforeEliminatingAnything) {
  SimpSolver s;
  addVariables(s, 3);
  addClause(s, {1, 2});
  addClause(s, {-2, 3});
  s.requestInterrupt();
  EXPECT_TRUE(s.runPreprocessing(true));
  for (Variable v = 0; v < 3; v++) EXPECT_FALSE(s.isEliminated(v));
  EXPECT_FALSE(simpState(s).preprocessingActive);
  EXPECT_EQ(liveClauseCount(s), 2);
}

TEST(SimpDriver, InconsistencyIsReportedAndRemembered) {
  SimpSolver s;
  addVariables(s, 3);
  addClause(s, {1, 2, 3});
  addClause(s, {1, 2, -3});
  addClause(s, {1, -2});
  addClause(s, {-1, 3});
  addClause(s, {-1, -3});
  EXPECT_FALSE(s.runPreprocessing(true));
  EXPECT_FALSE(engineState(s).consistent);
  EXPECT_FALSE(s.runPreprocessing(true));
}

TEST(SimpDriver, UnfreezingRequeuesWhileActive) {
  SimpSolver s;
  addVariables(s, 3);
  s.freezeVariable(0, true);
  addClause(s, {1, 2});
  addClause(s, {-1, 3});
  s.freezeVariable(1, true);
  s.freezeVariable(2, true);
  ASSERT_TRUE(s.runPreprocessing(false));
  EXPECT_FALSE(s.isEliminated(0));
  EXPECT_TRUE(simpState(s).eliminationQueue.empty());
  s.freezeVariable(0, false);
  EXPECT_TRUE(simpState(s).eliminationQueue.contains(0));
  ASSERT_TRUE(s.runPreprocessing(false));
  EXPECT_TRUE(s.isEliminated(0));
  EXPECT_EQ(liveClauses(s), (std::multiset<std::vector<int>>{{2, 3}}));
}

// ---- Randomised: preprocessing preserves the models ------------------------

namespace {

using testsupport::bruteForceSatisfiable;
using testsupport::Formula;
using testsupport::satisfiedBy;

Formula randomFormula(std::mt19937& rng, int variables) {
  std::uniform_int_distribution<int> clauseCount(variables / 2 + 1, 4 * variables);
  std::uniform_int_distribution<int> width(1, 4);
  std::uniform_int_distribution<int> variable(1, variables);
  Formula f;
  int m = clauseCount(rng);
  for (int i = 0; i < m; i++) {
    std::vector<int> c;
    int w = width(rng);
    if (w == 1 && rng() % 3 != 0) w = 2;  // fewer units
    for (int k = 0; k < w; k++) c.push_back(rng() % 2 ? variable(rng) : -variable(rng));
    f.push_back(c);
  }
  return f;
}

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
  const int grows[] = {0, 0, 1, 3, -1};
  const int clauseLimits[] = {20, 20, 3, 2, -1};
  const int subsumptionLimits[] = {1000, 3, 2, -1};
  const double fractions[] = {0.5, 0.5, 0.000001};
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
    if (!isLive(s, engineState(s).clauses[i])) continue;
    f.push_back(clauseLiterals(s, engineState(s).clauses[i]));
    for (int l : f.back())
      EXPECT_FALSE(simpState(s).eliminatedFlags[std::abs(l) - 1]) << "eliminated variable in a clause";
  }
  for (int i = 0; i < engineState(s).trail.size(); i++) {
    Literal l = engineState(s).trail[i];
    Variable v = cdcl::variableOf(l);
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
  for (unsigned a = 0; a < (1u << variables); a++) {
    if (satisfiedBy(original, a)) projectedOriginal.insert(a & ~eliminatedMask);
    if ((a & eliminatedMask) != 0 || !satisfiedBy(remaining, a)) continue;
    projectedRemaining.insert(a);
    // Eliminated variables start from arbitrary values.
    unsigned start = a | (unsigned(rng()) & eliminatedMask);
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
    for (const std::vector<int>& c : original) consistent = addClause(s, c) && consistent;
    consistent = s.runPreprocessing(config.turnOff) && consistent;

    const bool bruteSat = bruteForceSatisfiable(original, variables);
    SCOPED_TRACE("instance " + std::to_string(instance));
    if (!consistent) {
      ASSERT_FALSE(bruteSat) << "preprocessing refuted a satisfiable formula";
      unsatisfiable++;
      continue;
    }
    for (Variable v = 0; v < variables; v++) eliminatedTotal += simpState(s).eliminatedFlags[v];
    checkModelsPreserved(s, original, variables, rng);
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
    first.resize(first.size() / 2 + 1);
    SimpSolver s;
    configure(s, randomConfiguration(rng));
    addVariables(s, variables);
    bool consistent = true;
    for (const std::vector<int>& c : first) consistent = addClause(s, c) && consistent;
    consistent = s.runPreprocessing(false) && consistent;

    // More clauses over variables that are still present.
    Formula all = first;
    std::vector<int> present;
    for (Variable v = 0; v < variables; v++)
      if (!simpState(s).eliminatedFlags[v]) present.push_back(v + 1);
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
      engineState(s).assumptions.clear();
      Formula constrained = original;
      std::vector<int> present;
      for (Variable v = 0; v < variables; v++)
        if (!s.isEliminated(v)) present.push_back(v + 1);
      int assumed = present.empty() ? 0 : int(rng() % 3);
      for (int k = 0; k < assumed; k++) {
        int v = present[rng() % present.size()];
        int l = rng() % 2 ? v : -v;
        engineState(s).assumptions.push(lit(l));
        constrained.push_back({l});
      }
      std::vector<uint8_t> frozenBefore(simpState(s).frozenFlags.begin(), simpState(s).frozenFlags.end());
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
      ASSERT_EQ(engineState(s).model.size(), variables);
      unsigned model = 0;
      for (Variable v = 0; v < variables; v++) {
        ASSERT_FALSE(cdcl::isUndefined(engineState(s).model[v]));
        if (engineState(s).model[v] == cdcl::valueTrue) model |= 1u << v;
      }
      ASSERT_TRUE(satisfiedBy(constrained, model)) << "model violates an original clause or assumption";
    }
  }
  EXPECT_GT(satisfiable, 300);
  EXPECT_GT(unsatisfiable, 200);
}
