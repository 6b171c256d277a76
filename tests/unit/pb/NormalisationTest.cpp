// Adding constraints: what each add operation turns a constraint into
// against the root assignment (stored record, unit clauses, one clause,
// nothing, or inconsistency), and the arithmetic limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PbTestSupport.h"

namespace {

using namespace pbtest;

// Picks the add operation under test. The first two kinds are built as a CardinalityConstraint,
// the other two as a WeightedConstraint.
enum class Kind { atLeast, exactly, weighted, equality };

// Expected content of a stored cardinality record. With no literal false, slack is the number of
// literals minus the bound: at least 2 of 3 gives 3 - 2 = 1, so one literal may still become
// false.
struct StoredCardinality {
  std::vector<int> literals;
  int bound;
  int slack;
};

// Expected content of a stored weighted record, with literals and coefficients in parallel and
// coefficients ascending. Slack is the coefficient sum minus the bound: 1 + 1 + 2 with bound 2
// gives 2.
struct StoredWeighted {
  std::vector<int> literals;
  std::vector<int> coefficients;
  int bound;
  int slack;
};

// One row of the table: the input, the root assignment it meets, and the state expected
// afterwards. When result is false, trail and clauses are not compared, so their values in such a
// row have no effect.
struct NormalisationCase {
  std::string name;
  Kind kind;
  std::vector<int> literals;
  std::vector<int32_t> coefficients;  // weighted kinds only
  int32_t bound;
  std::vector<int> rootTrue;  // literals made true at level 0 first
  bool result;
  std::vector<StoredCardinality> cardinality;
  std::vector<StoredWeighted> weighted;
  std::vector<int> trail;  // the whole root trail afterwards, in order
  std::vector<std::vector<int>> clauses;
};

// Writing a, b, c for 1, 2, 3, DivisorAndSortedStorage divides 6c + 3a + 3b >= 6 by 3 and sorts it
// to a + b + 2c >= 2. SaturationThenUnit caps 5a + b >= 3 to 3a + b >= 3; slack is 4 - 3 = 1, less
// than 3, so a must be true and nothing remains. NegativeCoefficientNegatesTheLiteral rewrites -2a
// + b >= 0 as 2(not a) + b >= 2, which forces not a. EqualityIsAtLeastAndAtMost turns "at most 2
// of 3" into "at least 1 of the negations", a clause.
const std::vector<NormalisationCase> cases = {
    {"AtLeastTwoOfThreeIsStored", Kind::atLeast, {1, 2, 3}, {}, 2, {}, true, {{{1, 2, 3}, 2, 1}}, {}, {}, {}},
    {"AtLeastAllGivesUnitsLastFirst", Kind::atLeast, {1, 2, 3}, {}, 3, {}, true, {}, {}, {3, 2, 1}, {}},
    {"AtLeastOneIsAClause", Kind::atLeast, {1, 2, 3}, {}, 1, {}, true, {}, {}, {}, {{1, 2, 3}}},
    {"TrueLiteralLowersTheBound", Kind::atLeast, {1, 2, 3}, {}, 2, {1}, true, {}, {}, {1}, {{2, 3}}},
    {"FalseLiteralIsDropped", Kind::atLeast, {1, 2, 3, 4}, {}, 2, {-1}, true, {{{2, 3, 4}, 2, 1}}, {}, {-1}, {}},
    {"SatisfiedByTrueLiterals", Kind::atLeast, {1, 2, 3}, {}, 2, {1, 2}, true, {}, {}, {1, 2}, {}},
    {"NonPositiveBoundIsSatisfied", Kind::atLeast, {1, 2}, {}, -3, {}, true, {}, {}, {}, {}},
    {"MoreThanAllIsInconsistent", Kind::atLeast, {1, 2, 3}, {}, 4, {}, false, {}, {}, {}, {}},
    {"RepeatedLiteralCountsTwice", Kind::atLeast, {1, 1, 2}, {}, 2, {}, true, {}, {}, {1}, {}},
    {"RepeatedLiteralsMergeIntoWeighted", Kind::atLeast, {1, 1, 2, 3, 4}, {}, 3, {}, true, {},
     {{{2, 3, 4, 1}, {1, 1, 1, 2}, 3, 2}}, {}, {}},
    {"ExactlyOneIsClauseAndAtLeastTwoNegations", Kind::exactly, {1, 2, 3}, {}, 1, {}, true,
     {{{-1, -2, -3}, 2, 1}}, {}, {}, {{1, 2, 3}}},
    {"ExactlyNegativeIsInconsistent", Kind::exactly, {1, 2}, {}, -1, {}, false, {}, {}, {}, {}},
    {"DivisorAndSortedStorage", Kind::weighted, {3, 1, 2}, {6, 3, 3}, 6, {}, true, {},
     {{{1, 2, 3}, {1, 1, 2}, 2, 2}}, {}, {}},
    {"SaturationThenUnit", Kind::weighted, {1, 2}, {5, 1}, 3, {}, true, {}, {}, {1}, {}},
    {"NegativeCoefficientNegatesTheLiteral", Kind::weighted, {1, 2}, {-2, 1}, 0, {}, true, {}, {}, {-1}, {}},
    {"ZeroCoefficientIsSkipped", Kind::weighted, {1, 2, 3, 4}, {0, 1, 1, 1}, 2, {}, true, {},
     {{{2, 3, 4}, {1, 1, 1}, 2, 1}}, {}, {}},
    {"SmallestCoefficientReachesBound", Kind::weighted, {1, 2}, {4, 3}, 3, {}, true, {}, {}, {}, {{1, 2}}},
    {"TrueTermLowersWeightedBound", Kind::weighted, {1, 2, 3}, {2, 1, 1}, 3, {1}, true, {}, {}, {1}, {{2, 3}}},
    {"BoundAboveSumIsInconsistent", Kind::weighted, {1, 2}, {1, 1}, 3, {}, false, {}, {}, {}, {}},
    {"NoTermLeftIsInconsistent", Kind::weighted, {1}, {1}, 1, {-1}, false, {}, {}, {-1}, {}},
    {"RepeatedWeightedLiteralsMerge", Kind::weighted, {1, 2, 1, 3}, {1, 1, 1, 1}, 3, {}, true, {}, {}, {1},
     {{2, 3}}},
    {"OppositeLiteralsStayApart", Kind::weighted, {1, -1, 2, 3}, {1, 1, 1, 1}, 2, {}, true, {},
     {{{1, -1, 2, 3}, {1, 1, 1, 1}, 2, 2}}, {}, {}},
    // Both bound and sum exceed 32 bits before division.
    {"SumsAreComputedIn64Bits", Kind::weighted, {1, 2}, {INT32_MIN, INT32_MIN}, INT32_MIN, {}, true, {}, {}, {},
     {{-2, -1}}},
    {"EqualityIsAtLeastAndAtMost", Kind::equality, {1, 2, 3}, {1, 1, 1}, 2, {}, true, {},
     {{{1, 2, 3}, {1, 1, 1}, 2, 1}}, {}, {{-3, -2, -1}}},
    {"EqualityWithMinimumCoefficient", Kind::equality, {1}, {INT32_MIN}, INT32_MIN, {}, true, {}, {}, {1}, {}},
    {"EqualityOutOfReachIsInconsistent", Kind::equality, {1, 2}, {2, 2}, 3, {}, false, {}, {}, {}, {}},
};

class PbNormalisation : public ::testing::TestWithParam<NormalisationCase> {};

// Adds one row's constraint to a fresh solver of four variables, then compares the return value,
// both record lists and, if the add succeeded, the root trail and clauses.
TEST_P(PbNormalisation, ProducesTheExpectedForm) {
  const NormalisationCase& t = GetParam();
  auto s = makeSolver(4);
  // These units must go in before the constraint, since the add operation simplifies against what
  // is already assigned. With a true, at least 2 of (a, b, c) shrinks to the clause b or c.
  for (int x : t.rootTrue) ASSERT_TRUE(addClause(*s, {x}));

  bool result = false;
  if (t.kind == Kind::atLeast || t.kind == Kind::exactly) {
    CardinalityConstraint c = cardinality(t.literals, t.bound);
    result = t.kind == Kind::atLeast ? s->addAtLeast(c) : s->addExactly(c);
  } else {
    WeightedConstraint w = weighted(t.literals, t.coefficients, t.bound);
    result = t.kind == Kind::weighted ? s->addWeighted(w) : s->addEquality(w);
  }

  EXPECT_EQ(result, t.result);
  // The solver's own flag must agree with the return value: a refused constraint leaves it
  // inconsistent.
  EXPECT_EQ(engineState(*s).consistent, t.result);
  // A fatal check, because the loop indexes the expected list by the position of the stored
  // record.
  ASSERT_EQ(pbState(*s).cardinalityConstraints.size(), int(t.cardinality.size()));
  for (int i = 0; i < pbState(*s).cardinalityConstraints.size(); i++) {
    const CardinalityConstraint& r = *pbState(*s).cardinalityConstraints[i];
    EXPECT_EQ(dimacsList(r.literals), t.cardinality[i].literals);
    EXPECT_EQ(r.bound, t.cardinality[i].bound);
    EXPECT_EQ(r.slack, t.cardinality[i].slack);
    // Literals false at the root are dropped before storing, so a new record starts with none
    // falsified.
    EXPECT_TRUE(r.falsified.empty());
  }
  ASSERT_EQ(pbState(*s).weightedConstraints.size(), int(t.weighted.size()));
  for (int i = 0; i < pbState(*s).weightedConstraints.size(); i++) {
    const WeightedConstraint& r = *pbState(*s).weightedConstraints[i];
    EXPECT_EQ(dimacsList(r.literals), t.weighted[i].literals);
    EXPECT_EQ(std::vector<int>(r.coefficients.begin(), r.coefficients.end()), t.weighted[i].coefficients);
    EXPECT_EQ(r.bound, t.weighted[i].bound);
    EXPECT_EQ(r.slack, t.weighted[i].slack);
    // The scan starts at the last position, which holds the largest coefficient because the record
    // is sorted in ascending order.
    EXPECT_EQ(r.scanIndex, r.literals.size() - 1);
  }
  if (t.result) {
    EXPECT_EQ(trailLiterals(*s), t.trail);
    EXPECT_EQ(inputClauses(*s), t.clauses);
  }
}

// The empty first argument leaves the suite without a prefix. The row names become test names, so
// they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, PbNormalisation, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<NormalisationCase>& row) { return row.param.name; });

// Every record is listed under each of its literals, with its position in
// the weighted case.
TEST(PbStorage, OccurrenceListsIndexEveryLiteral) {
  auto s = makeSolver(4);
  CardinalityConstraint c = cardinality({1, -2, 3}, 2);
  ASSERT_TRUE(s->addAtLeast(c));
  // Variable 4 comes first here but is stored last, so the positions checked below must be those
  // of the sorted record, not of the input.
  WeightedConstraint w = weighted({4, 1, 2}, {2, 1, 1}, 2);
  ASSERT_TRUE(s->addWeighted(w));
  const CardinalityConstraint* card = pbState(*s).cardinalityConstraints[0];
  const tessar::WeightedConstraint* weightedRecord = pbState(*s).weightedConstraints[0];
  for (int x : {1, -2, 3}) {
    // A fatal check, so that entry 0 is read only if it exists.
    ASSERT_EQ(pbState(*s).cardinalityOccurrences[lit(x)].size(), 1);
    EXPECT_EQ(pbState(*s).cardinalityOccurrences[lit(x)][0], card);
  }
  // The lists are kept by literal, not by variable: the cardinality record contains -2, so the
  // list of 2 stays empty.
  EXPECT_TRUE(pbState(*s).cardinalityOccurrences[lit(2)].empty());
  // Stored as 1, 2, 4 with coefficients 1, 1, 2.
  const int expectedPosition[] = {0, 1, -1, 2};
  // Expected positions are looked up by variable number minus one. The -1 stands for variable 3,
  // which is not in the weighted record and is not visited by this loop.
  for (int x : {1, 2, 4}) {
    ASSERT_EQ(pbState(*s).weightedOccurrences[lit(x)].size(), 1);
    EXPECT_EQ(pbState(*s).weightedOccurrences[lit(x)][0], weightedRecord);
    EXPECT_EQ(pbState(*s).weightedPositions[lit(x)][0], expectedPosition[x - 1]);
  }
  // The scratch table for repeats is clean again.
  for (int i = 0; i < pbState(*s).termPosition.size(); i++) EXPECT_EQ(pbState(*s).termPosition[i], -1);
}

// No constraint is added, so creating the variables alone must size the tables. Three variables
// give 6 entries where the index is a literal and 3 where it is a variable.
TEST(PbStorage, PerVariableTablesFollowNewVariables) {
  auto s = makeSolver(3);
  EXPECT_EQ(pbState(*s).cardinalityOccurrences.size(), 6);
  EXPECT_EQ(pbState(*s).weightedOccurrences.size(), 6);
  EXPECT_EQ(pbState(*s).weightedPositions.size(), 6);
  EXPECT_EQ(pbState(*s).cardinalityReason.size(), 3);
  EXPECT_EQ(pbState(*s).weightedReason.size(), 3);
  EXPECT_EQ(pbState(*s).reasonLength.size(), 3);
  EXPECT_EQ(pbState(*s).pbProcessed.size(), 3);
  EXPECT_EQ(pbState(*s).reasonLength[2], 0);
  EXPECT_EQ(pbState(*s).pbProcessed[2], 0);
}

// A sum that needs more than 32 bits once normalised cannot be stored.
TEST(PbNormalisationDeathTest, OversizedSumIsAnInputError) {
  // Neither reduction helps here. The bound is one more than each coefficient, so saturation caps
  // nothing and no divisor above 1 is common to coefficients and bound. The sum stays at
  // 6000000000, over the 32-bit limit of 2147483647, and the process ends with status 3.
  EXPECT_EXIT(
      {
        auto s = makeSolver(3);
        WeightedConstraint w = weighted({1, 2, 3}, {2000000000, 2000000000, 2000000000}, 2000000001);
        s->addWeighted(w);
      },
      ::testing::ExitedWithCode(3), "PARSE ERROR! Constraint coefficients too large");
}

}  // namespace
