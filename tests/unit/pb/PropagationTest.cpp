// Counter-based propagation of stored records, conflicts, and the lazy
// repair of the counters after backtracking.
#include <gtest/gtest.h>

#include <vector>

#include "PbTestSupport.h"

namespace {

using namespace pbtest;

std::unique_ptr<PseudoBooleanSolver> atLeastTwoOfThree() {
  auto s = makeSolver(4);
  CardinalityConstraint c = cardinality({1, 2, 3}, 2);
  EXPECT_TRUE(s->addAtLeast(c));
  EXPECT_EQ(pbState(*s).cardinalityConstraints.size(), 1);
  return s;
}

TEST(PbPropagation, CardinalityImpliesTheRestWhenTight) {
  auto s = atLeastTwoOfThree();
  const CardinalityConstraint& r = *pbState(*s).cardinalityConstraints[0];
  decide(*s, -1);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  EXPECT_EQ(trailLiterals(*s), (std::vector<int>{-1, 2, 3}));
  EXPECT_EQ(r.slack, 0);
  EXPECT_EQ(dimacsList(r.falsified), std::vector<int>{1});
  for (int v : {1, 2}) {
    EXPECT_EQ(pbState(*s).cardinalityReason[v], &r);
    EXPECT_EQ(pbState(*s).reasonLength[v], 1);
    EXPECT_EQ(s->reasonOf(v), cdcl::noClause);
    EXPECT_EQ(s->levelOf(v), 1);
  }
  const auto& implied = pbState(*s).pbImplied;
  EXPECT_EQ(std::vector<Variable>(implied.begin(), implied.end()), (std::vector<Variable>{1, 2}));
  EXPECT_EQ(pbState(*s).pbHead, 3);
  for (int v : {0, 1, 2}) EXPECT_EQ(pbState(*s).pbProcessed[v], 1);
}

TEST(PbPropagation, StaleEntryIsRepairedOnTheNextVisit) {
  auto s = atLeastTwoOfThree();
  const CardinalityConstraint& r = *pbState(*s).cardinalityConstraints[0];
  decide(*s, -1);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  backtrack(*s, 0);

  // Nothing in the record changed, but the undone state is gone.
  EXPECT_EQ(r.slack, 0);
  EXPECT_EQ(r.falsified.size(), 1);
  EXPECT_EQ(pbState(*s).pbHead, 0);
  for (int v : {0, 1, 2}) {
    EXPECT_EQ(pbState(*s).pbProcessed[v], 0);
    EXPECT_EQ(pbState(*s).cardinalityReason[v], nullptr);
  }
  EXPECT_EQ(pbState(*s).reasonLength[1], -1);
  EXPECT_TRUE(pbState(*s).pbImplied.empty());

  // Deciding on d does not touch the record; deciding -2 repairs it first:
  // the entry for a is dropped, the slack is 1 again and then drops to 0.
  decide(*s, 4);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  EXPECT_EQ(r.falsified.size(), 1);
  decide(*s, -2);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  EXPECT_EQ(dimacsList(r.falsified), std::vector<int>{2});
  EXPECT_EQ(r.slack, 0);
  EXPECT_EQ(trailLiterals(*s), (std::vector<int>{4, -2, 1, 3}));
  EXPECT_EQ(s->levelOf(0), 2);
}

TEST(PbPropagation, TwoLiteralsFalseAtOnceIsAConflict) {
  auto s = atLeastTwoOfThree();
  // d implies both -a and -b through clauses.
  ASSERT_TRUE(addClause(*s, {-4, -1}));
  ASSERT_TRUE(addClause(*s, {-4, -2}));
  decide(*s, 4);
  ASSERT_EQ(s->propagate(), cdcl::noClause);
  ASSERT_EQ(trailLiterals(*s), (std::vector<int>{4, -1, -2}));
  EXPECT_EQ(s->propagateExtra(), cdcl::frontEndConflict);
  EXPECT_EQ(pbState(*s).conflictCardinality, pbState(*s).cardinalityConstraints[0]);
  EXPECT_EQ(pbState(*s).conflictLiteral, lit(2));
  // The literal being processed was not counted as processed.
  EXPECT_EQ(pbState(*s).pbProcessed[0], 0);
}

TEST(PbPropagation, WeightedImpliesFromTheTopDown) {
  auto s = makeSolver(3);
  WeightedConstraint w = weighted({1, 2, 3}, {1, 1, 2}, 2);
  ASSERT_TRUE(s->addWeighted(w));
  ASSERT_EQ(pbState(*s).weightedConstraints.size(), 1);
  const tessar::WeightedConstraint& r = *pbState(*s).weightedConstraints[0];

  // c false: slack 0, b and a implied in that order.
  decide(*s, -3);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  EXPECT_EQ(trailLiterals(*s), (std::vector<int>{-3, 2, 1}));
  EXPECT_EQ(r.slack, 0);
  EXPECT_EQ(pbState(*s).weightedReason[1], &r);
  EXPECT_EQ(pbState(*s).reasonLength[1], 1);
  backtrack(*s, 0);

  // a false: slack 1 is below c's coefficient 2, so c is implied; the walk
  // stops at b, whose coefficient fits.
  decide(*s, -1);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  EXPECT_EQ(trailLiterals(*s), (std::vector<int>{-1, 3}));
  EXPECT_EQ(r.slack, 1);
  EXPECT_EQ(std::vector<int>(r.falsifiedPositions.begin(), r.falsifiedPositions.end()), std::vector<int>{0});
  EXPECT_TRUE(s->isUnassigned(lit(2)));

  // b false as well uses up the slack: a and b are counted, c is true.
  decide(*s, -2);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  EXPECT_EQ(r.slack, 0);
}

TEST(PbPropagation, WeightedConflictWhenCoefficientExceedsSlack) {
  auto s = makeSolver(4);
  WeightedConstraint w = weighted({1, 2, 3, 4}, {1, 1, 2, 2}, 4);
  ASSERT_TRUE(s->addWeighted(w));
  const tessar::WeightedConstraint& r = *pbState(*s).weightedConstraints[0];
  ASSERT_EQ(r.slack, 2);
  // b makes c and d false through clauses.
  ASSERT_TRUE(addClause(*s, {-2, -4}));
  ASSERT_TRUE(addClause(*s, {-2, -3}));
  decide(*s, 2);
  EXPECT_EQ(propagateAll(*s), cdcl::frontEndConflict);
  EXPECT_EQ(pbState(*s).conflictWeighted, &r);
  // The first of them processed leaves slack 0, below the coefficient of
  // the second, which is false but not yet processed.
  ASSERT_EQ(engineState(*s).trail.size(), 3);
  EXPECT_EQ(pbState(*s).conflictLiteral, cdcl::negate(engineState(*s).trail[2]));
}

// Root literals put on the trail outside the search (after pbHead) are
// still processed after a backtrack that does not reach them.
TEST(PbPropagation, BacktrackKeepsUnprocessedRootLiterals) {
  auto s = atLeastTwoOfThree();
  s->enqueue(lit(-1));  // a root unit nobody has propagated yet
  ASSERT_EQ(s->propagate(), cdcl::noClause);
  EXPECT_EQ(pbState(*s).pbHead, 0);
  EXPECT_EQ(engineState(*s).propagationHead, 1);
  backtrack(*s, 0);
  EXPECT_EQ(pbState(*s).pbHead, 0);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  EXPECT_EQ(trailLiterals(*s), (std::vector<int>{-1, 2, 3}));
  EXPECT_EQ(s->levelOf(1), 0);
}

// Units forced while adding constraints reach records added earlier.
TEST(PbPropagation, RootUnitsFromLaterConstraintsAreCounted) {
  auto s = makeSolver(4);
  // -x2 -x3 -x4 >= -1, x1 + x2 + x3 >= 2, -x1 >= 0: unsatisfiable.
  WeightedConstraint first = weighted({2, 3, 4}, {-1, -1, -1}, -1);
  ASSERT_TRUE(s->addWeighted(first));
  WeightedConstraint second = weighted({1, 2, 3}, {1, 1, 1}, 2);
  ASSERT_TRUE(s->addWeighted(second));
  WeightedConstraint third = weighted({1}, {-1}, 0);
  ASSERT_TRUE(s->addWeighted(third));
  // The reader's catch-up: implies x3 and x2 at level 0, without clause
  // propagation of them.
  ASSERT_EQ(s->propagateExtra(), cdcl::noClause);
  EXPECT_EQ(trailLiterals(*s), (std::vector<int>{-1, 3, 2}));
  // Preprocessing propagates the clauses at the root; then the solve
  // preparation and the search's propagation.
  ASSERT_EQ(s->propagate(), cdcl::noClause);
  EXPECT_EQ(pbState(*s).pbHead, 1);
  backtrack(*s, 0);
  EXPECT_EQ(pbState(*s).pbHead, 1);
  EXPECT_EQ(propagateAll(*s), cdcl::frontEndConflict);
}

}  // namespace
