// Bounded variable elimination: the bound on resolvents, the stored clauses,
// resolution, and model completion of eliminated variables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SimpTestSupport.h"

using namespace simptest;
using cdcl::ClauseRef;
using cdcl::SimpSolver;
using cdcl::TruthValue;

namespace {

// The stack is a flat run of words in which each entry is its literals followed by their count.
// The count comes last so that completion can walk the stack from the end.
std::vector<int> stackWords(const SimpSolver& s) {
  std::vector<int> words;
  for (int i = 0; i < simpState(s).eliminationStack.size(); i++) words.push_back(int(simpState(s).eliminationStack[i]));
  return words;
}

}  // namespace

TEST(SimpElimination, PureAndUnusedVariablesTakeTheirDefaults) {
  SimpSolver s;
  addVariables(s, 5);
  // Variables 1 and 2 (DIMACS 2 and 3) must stay, so the four clauses can only disappear through
  // variables 0 and 4. Each of those two occurs with one sign, so it has no resolvents and its
  // clauses simply go.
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
  // Compared as a set because the order in which the three variables are eliminated is not part of
  // what is tested.
  std::set<int> defaults;
  for (int i = 0; i < 6; i += 2) {
    EXPECT_EQ(words[i + 1], 1);
    defaults.insert(words[i]);
  }
  EXPECT_EQ(defaults, (std::set<int>{lit(1), lit(-4), lit(-5)}));

  // Completion starts from an empty model here, so it has to create all five entries itself before
  // applying the defaults.
  engineState(s).model.clear();
  s.completeModel();
  ASSERT_EQ(engineState(s).model.size(), 5);
  EXPECT_EQ(engineState(s).model[0], cdcl::valueTrue);
  EXPECT_EQ(engineState(s).model[3], cdcl::valueFalse);
  EXPECT_EQ(engineState(s).model[4], cdcl::valueFalse);
  EXPECT_EQ(engineState(s).model[1], cdcl::valueTrue);  // not eliminated: the initial fill
}

// One row of the bound table. A variable may go when its resolvents, tautologies left out, number
// at most the clauses it occurs in plus grow.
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
  // The return value does not tell whether the variable was eliminated: it must be true for the
  // refused rows too, and isEliminated gives the outcome.
  ASSERT_TRUE(s.tryEliminate(0));
  EXPECT_EQ(s.isEliminated(0), param.eliminated);
  if (!param.eliminated) {
    // A refused attempt must leave no trace, neither a removed clause nor a resolvent added before
    // the bound was exceeded.
    EXPECT_EQ(liveClauseCount(s), int(param.clauses.size()));
    EXPECT_TRUE(simpState(s).eliminationStack.empty());
  }
}

// Two by two gives 4 resolvents for 4 clauses and passes; two by three gives 6 for 5 and needs
// grow 1. The pure variable has no resolvent to count, so it goes although 2 - 5 is negative. In
// the last row, 5 + 2147483647 does not fit in a 32-bit int, and the variable must still be
// eliminated.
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
  // The single positive clause contributes 2 and 3 to each resolvent, and the two negative clauses
  // contribute 4 and 5 in turn.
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
  // Making 2, 3 and 4 all false already violates (2 3), so the new clause adds nothing. Adding it
  // still reports success, and only the count shows that it was not stored.
  EXPECT_EQ(liveClauseCount(s), 2);
}

TEST(SimpElimination, StoredClausePutsTheEliminatedLiteralFirst) {
  SimpSolver s;
  addVariables(s, 4);
  cdcl::Vector<Literal> literals;
  for (int d : {1, 2, -3, 4}) literals.push(lit(d));  // a b v c with v = 3
  // The clause is allocated directly in the arena and never added to the solver, so the test sees
  // only how it is written to the stack.
  ClauseRef ref = engineState(s).arena.allocate(literals, false);
  s.pushEliminatedClause(2, engineState(s).arena[ref]);
  s.pushDefaultLiteral(lit(3));
  // The eliminated literal changes places with the first one instead of shifting the others: 1 2
  // -3 4 becomes -3 2 1 4, followed by the count 4.
  EXPECT_EQ(stackWords(s), (std::vector<int>{lit(-3), lit(2), lit(1), lit(4), 4, lit(3), 1}));
}

// The limit is inclusive and -1 turns it off. A literal shared by both parents appears once in the
// resolvent, which shortens it by one.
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
  // One resolvent replaces two clauses, so the count bound is met even without growth and the
  // length limit alone decides the outcome.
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
  // Measured before the elimination, while both parents are still in place. Without a shared
  // literal the length is 10 + 11 = 21; with literal 2 on both sides it is 20.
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
  // Literal 2 is in both parents but appears once, taken from the larger clause. That clause was
  // given as 4 2 5, yet its literals come out as 2 4 5.
  EXPECT_EQ(got, (std::vector<Literal>{lit(3), lit(2), lit(4), lit(5)}));
  int length = 0;
  // The length must match what resolveOn builds: 2 + 3 literals without the pivot, less the shared
  // one, is 4.
  ASSERT_TRUE(s.resolventLength(engineState(s).clauses[0], engineState(s).clauses[1], 0, length));
  EXPECT_EQ(length, 4);
  // Clause 0 contains 3 and clause 2 contains -3, so the resolvent would always be true. Both
  // functions report that by returning false.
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
  // The default has to be pushed after the stored clause. Read from the end, it first sets the
  // variable false, and the clause can then turn it true.
  s.pushDefaultLiteral(lit(-1));
  engineState(s).model.growTo(2);
  // Starts as true so that an expected false proves the default was really applied and the old
  // value was not just kept.
  engineState(s).model[0] = cdcl::valueTrue;
  engineState(s).model[1] = GetParam().other;
  s.completeModel();
  EXPECT_EQ(engineState(s).model[0], GetParam().expected);
  EXPECT_EQ(engineState(s).model[1], GetParam().other);
}

// Only a false partner leaves the clause unsatisfied. Undefined and the raw value 3 do not count
// as false, so the default stands for them.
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
  // Going backwards, v1 first gets its default false and is then made true by (v1 v2). Next v0
  // gets its default false, and (v0 v1) leaves it alone because v1 is now true.
  s.completeModel();
  EXPECT_EQ(engineState(s).model[1], cdcl::valueTrue);   // forced by (v1 v2) with v2 false
  EXPECT_EQ(engineState(s).model[0], cdcl::valueFalse);  // (v0 v1) already satisfied
}
