// Completion clauses, weighted constraints of weight rules, and the tables
// of the cyclic components.
#include <gtest/gtest.h>

#include <vector>

#include "AspTestSupport.h"

namespace asptest {
namespace {

TEST(AspCompletion, PositiveLoopWithoutOutsideSupportIsFalseAtLevelZero) {
  // a :- b.  b :- a.
  auto s = parseProgram("1 2 1 0 3\n1 3 1 0 2");
  EXPECT_TRUE(engineState(*s).consistent);
  EXPECT_TRUE(isFalseAtom(*s, 2));
  EXPECT_TRUE(isFalseAtom(*s, 3));
  EXPECT_EQ(aspState(*s).cyclicRules.size(), 2);
}

TEST(AspCompletion, TightProgramHasNoCyclicRules) {
  // a :- not b.  b :- not a.  c :- a.
  auto s = parseProgram("1 2 1 1 3\n1 3 1 1 2\n1 4 1 0 2");
  EXPECT_EQ(aspState(*s).cyclicRules.size(), 0);
  EXPECT_TRUE(aspState(*s).ruleHeadAtom.empty());
}

TEST(AspCompletion, AuxiliaryVariableOnlyForBodiesOfTwoOrMoreElements) {
  // a :- b, c.  a :- d.  {b; c; d}.
  auto s = parseProgram("1 2 2 0 3 4\n1 2 1 0 5\n3 3 3 4 5 0 0");
  const int atoms = 4;
  ASSERT_EQ(s->variableCount(), atoms + 1);
  const Literal body = cdcl::positiveLiteral(atoms);
  EXPECT_TRUE(hasClause(*s, {neg(*s, 2), body, pos(*s, 5)}));  // support
  EXPECT_TRUE(hasClause(*s, {cdcl::negate(body), pos(*s, 2)}));
  EXPECT_TRUE(hasClause(*s, {cdcl::negate(body), pos(*s, 3)}));
  EXPECT_TRUE(hasClause(*s, {cdcl::negate(body), pos(*s, 4)}));
  EXPECT_TRUE(hasClause(*s, {body, neg(*s, 3), neg(*s, 4)}));
  EXPECT_TRUE(hasClause(*s, {pos(*s, 2), neg(*s, 5)}));
}

TEST(AspCompletion, AtomWithOneRuleIsEquivalentToItsBody) {
  // a :- b, not c.  {b; c}.
  auto s = parseProgram("1 2 2 1 4 3\n3 2 3 4 0 0");
  EXPECT_EQ(s->variableCount(), 3);
  EXPECT_TRUE(hasClause(*s, {neg(*s, 2), pos(*s, 3)}));
  EXPECT_TRUE(hasClause(*s, {neg(*s, 2), neg(*s, 4)}));
  EXPECT_TRUE(hasClause(*s, {pos(*s, 2), neg(*s, 3), pos(*s, 4)}));
}

TEST(AspCompletion, TrueAtomWithOneRuleStillGetsItsBody) {
  // w :- v.  v :- a.  {a}.  :- not w.   (v becomes true only while the
  // closing pass forces the body of w)
  auto s = parseProgram("1 1 1 1 2\n1 2 1 0 3\n1 3 1 0 4\n3 1 4 0 0");
  EXPECT_TRUE(isTrueAtom(*s, 3));
  EXPECT_TRUE(isTrueAtom(*s, 4));
}

TEST(AspCompletion, ChoiceWithoutBodyLeavesTheAtomFree) {
  auto s = parseProgram("3 1 2 0 0");
  EXPECT_TRUE(isOpenAtom(*s, 2));
  EXPECT_TRUE(engineState(*s).clauses.empty());
}

TEST(AspCompletion, WeightRuleBecomesTwoWeightedConstraints) {
  // a :- 2 {b, c, d}.  {b; c; d}.
  auto s = parseProgram("2 2 3 0 2 3 4 5\n3 3 3 4 5 0 0");
  using Terms = std::vector<std::pair<Literal, int32_t>>;
  std::vector<Terms> records;
  for (const tessar::WeightedConstraint* w : pbState(*s).weightedConstraints) {
    Terms terms;
    for (int i = 0; i < w->literals.size(); i++) terms.push_back({w->literals[i], w->coefficients[i]});
    std::sort(terms.begin(), terms.end());
    EXPECT_EQ(w->bound, 2);
    records.push_back(terms);
  }
  // a implies b + c + d >= 2; b + c + d >= 2 implies a.
  Terms forward = {{pos(*s, 3), 1}, {pos(*s, 4), 1}, {pos(*s, 5), 1}, {neg(*s, 2), 2}};
  Terms converse = {{neg(*s, 3), 1}, {neg(*s, 4), 1}, {neg(*s, 5), 1}, {pos(*s, 2), 2}};
  std::sort(forward.begin(), forward.end());
  std::sort(converse.begin(), converse.end());
  EXPECT_EQ(records, (std::vector<Terms>{forward, converse}));
}

TEST(AspCompletion, FalseHeadOfALiveWeightRuleKeepsItsBodyBelowTheBound) {
  // x :- 3 {b, c, d, e}.  :- x.  {b; c; d; e}.   At most two of b..e.
  auto s = parseProgram("2 2 4 0 3 3 4 5 6\n1 1 1 0 2\n3 4 3 4 5 6 0 0");
  ASSERT_EQ(pbState(*s).weightedConstraints.size() + pbState(*s).cardinalityConstraints.size(), 1);
  EXPECT_EQ(decide(*s, pos(*s, 3)), cdcl::noClause);
  EXPECT_EQ(decide(*s, pos(*s, 4)), cdcl::noClause);
  EXPECT_TRUE(isFalseAtom(*s, 5));
  EXPECT_TRUE(isFalseAtom(*s, 6));
}

TEST(AspCompletion, CyclicTablesFollowComponentsAtomsAndRules) {
  // a :- b.  b :- a.  a :- c.  b :- c, d.  {c; d}.
  auto s = parseProgram("1 2 1 0 3\n1 3 1 0 2\n1 2 1 0 4\n1 3 2 0 4 5\n3 2 4 5 0 0");
  const Variable a = var(*s, 2), b = var(*s, 3);
  ASSERT_EQ(aspState(*s).cyclicRules.size(), 4);
  EXPECT_EQ(aspState(*s).ruleHeadAtom[0], a);
  EXPECT_EQ(aspState(*s).ruleHeadAtom[1], a);
  EXPECT_EQ(aspState(*s).ruleHeadAtom[2], b);
  EXPECT_EQ(aspState(*s).ruleHeadAtom[3], b);
  EXPECT_EQ(aspState(*s).ruleInternalAtoms[0].size(), 1);
  EXPECT_EQ(aspState(*s).ruleInternalAtoms[0][0], b);
  EXPECT_EQ(aspState(*s).ruleInternalAtoms[1].size(), 0);
  EXPECT_EQ(aspState(*s).ruleInternalAtoms[2][0], a);
  EXPECT_EQ(aspState(*s).ruleBodyLiteral[0], pos(*s, 3));
  EXPECT_EQ(aspState(*s).ruleBodyLiteral[1], pos(*s, 4));
  EXPECT_EQ(aspState(*s).ruleBodyLiteral[2], pos(*s, 2));
  // b :- c, d has an auxiliary body variable.
  EXPECT_GE(cdcl::variableOf(aspState(*s).ruleBodyLiteral[3]), 4);
  EXPECT_EQ(aspState(*s).headRules[a].size(), 2);
  EXPECT_EQ(aspState(*s).internalOccurrences[b].size(), 1);
  EXPECT_TRUE(s->isFrozen(a));
  EXPECT_TRUE(s->isFrozen(b));
  EXPECT_TRUE(s->isFrozen(cdcl::variableOf(aspState(*s).ruleBodyLiteral[3])));
  // Supported from outside through c: nothing is unfounded.
  EXPECT_TRUE(isOpenAtom(*s, 2));
  EXPECT_TRUE(isOpenAtom(*s, 3));
  EXPECT_TRUE(aspState(*s).explanations.empty());
}

}  // namespace
}  // namespace asptest
