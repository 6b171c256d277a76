// Unfounded-set propagation: sources, unfounded sets with their
// explanations, conflicts, and backtracking.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AspTestSupport.h"

namespace asptest {
namespace {

// Explanation k of the unfounded sets found, as a list.
std::vector<Literal> explanation(const AspSolver& s, int k) {
  const cdcl::Vector<Literal>& literals = aspState(s).explanations[k];
  return std::vector<Literal>(literals.begin(), literals.end());
}

// a :- b.  b :- a.  a :- c.  {c}.   (a = 2, b = 3, c = 4)
const char* loopWithOutsideSupport = "1 2 1 0 3\n1 3 1 0 2\n1 2 1 0 4\n3 1 4 0 0";

TEST(AspUnfounded, LoopFallsWithItsOutsideSupport) {
  auto s = parseProgram(loopWithOutsideSupport);
  EXPECT_EQ(decide(*s, pos(*s, 4)), cdcl::noClause);
  EXPECT_TRUE(isTrueAtom(*s, 2));
  EXPECT_TRUE(isTrueAtom(*s, 3));
  EXPECT_TRUE(aspState(*s).explanations.empty());
  backtrack(*s, 0);

  EXPECT_EQ(decide(*s, neg(*s, 4)), cdcl::noClause);
  EXPECT_TRUE(isFalseAtom(*s, 2));
  EXPECT_TRUE(isFalseAtom(*s, 3));
  // One set, both atoms, explained by the false body literal of a :- c.
  ASSERT_EQ(aspState(*s).explanations.size(), 1);
  EXPECT_EQ(aspState(*s).explanationIndex[var(*s, 2)], 0);
  EXPECT_EQ(aspState(*s).explanationIndex[var(*s, 3)], 0);
  std::vector<Literal> reason = explanation(*s, 0);
  EXPECT_EQ(reason, std::vector<Literal>{pos(*s, 4)});
  EXPECT_EQ(s->levelOf(var(*s, 2)), 1);
}

TEST(AspUnfounded, BacktrackingUndoesTheUnfoundedSet) {
  auto s = parseProgram(loopWithOutsideSupport);
  EXPECT_EQ(decide(*s, neg(*s, 4)), cdcl::noClause);
  ASSERT_TRUE(isFalseAtom(*s, 2));
  backtrack(*s, 0);
  EXPECT_TRUE(isOpenAtom(*s, 2));
  EXPECT_TRUE(isOpenAtom(*s, 3));
  EXPECT_EQ(aspState(*s).explanationIndex[var(*s, 2)], -1);
  EXPECT_EQ(aspState(*s).explanationIndex[var(*s, 3)], -1);
  EXPECT_TRUE(aspState(*s).falsifiedAtoms.empty());
  EXPECT_TRUE(aspState(*s).explanations.empty());
  // And the loop is supported again once c holds.
  EXPECT_EQ(decide(*s, pos(*s, 4)), cdcl::noClause);
  EXPECT_TRUE(isTrueAtom(*s, 3));
}

TEST(AspUnfounded, TrueUnfoundedAtomIsAConflictExplainedByTheFalseSupport) {
  auto s = parseProgram(loopWithOutsideSupport);
  EXPECT_EQ(decide(*s, pos(*s, 2)), cdcl::noClause);
  EXPECT_TRUE(isTrueAtom(*s, 3));
  s->openDecisionLevel();
  s->enqueue(neg(*s, 4));
  EXPECT_EQ(s->propagate(), cdcl::noClause);
  EXPECT_EQ(s->propagateExtra(), cdcl::frontEndConflict);
  ASSERT_GE(aspState(*s).conflictExplanation, 0);
  const Literal conflictLiteral = pbState(*s).conflictLiteral;
  EXPECT_TRUE(conflictLiteral == neg(*s, 2) || conflictLiteral == neg(*s, 3));
  std::vector<Literal> reason = explanation(*s, aspState(*s).conflictExplanation);
  EXPECT_EQ(reason, std::vector<Literal>{pos(*s, 4)});

  // Conflict analysis learns that a true forbids c false: the clause (not a, c).
  cdcl::Vector<Literal> learnt, selectors;
  const cdcl::AnalysisResult result = s->analyzeConflict(cdcl::frontEndConflict, learnt, selectors);
  std::vector<Literal> clause(learnt.begin(), learnt.end());
  std::sort(clause.begin(), clause.end());
  std::vector<Literal> expected = {neg(*s, 2), pos(*s, 4)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(clause, expected);
  EXPECT_EQ(result.backjumpLevel, 1);
  EXPECT_EQ(aspState(*s).conflictExplanation, -1);
}

TEST(AspUnfounded, ImpliedFalseAtomsAreExplainedToConflictAnalysis) {
  // The loop of a and b, d :- not a.  g :- not b.  :- d, g.  c false makes
  // a and b unfounded, then d and g true: analysis goes back through both
  // explanations to c.
  auto s = parseProgram(std::string(loopWithOutsideSupport) + "\n1 5 1 1 2\n1 6 1 1 3\n1 1 2 0 5 6");
  s->openDecisionLevel();
  s->enqueue(neg(*s, 4));
  const ClauseRef conflict = propagateAll(*s);
  ASSERT_NE(conflict, cdcl::noClause);
  EXPECT_TRUE(isFalseAtom(*s, 2));
  cdcl::Vector<Literal> learnt, selectors;
  const cdcl::AnalysisResult result = s->analyzeConflict(conflict, learnt, selectors);
  std::vector<Literal> clause(learnt.begin(), learnt.end());
  EXPECT_EQ(clause, std::vector<Literal>{pos(*s, 4)});
  EXPECT_EQ(result.backjumpLevel, 0);
}

TEST(AspUnfounded, SupportedComponentProducesNoExplanation) {
  // a :- b.  b :- a.  a :- not c.  b :- not c.  {c}.
  auto s = parseProgram("1 2 1 0 3\n1 3 1 0 2\n1 2 1 1 4\n1 3 1 1 4\n3 1 4 0 0");
  EXPECT_EQ(decide(*s, neg(*s, 4)), cdcl::noClause);
  EXPECT_TRUE(isTrueAtom(*s, 2));
  EXPECT_TRUE(isTrueAtom(*s, 3));
  EXPECT_TRUE(aspState(*s).explanations.empty());
}

// Sources and counts changed at a deeper level must not survive the
// backjump that undoes the reason for the change.
TEST(AspUnfounded, BacktrackingRestoresTheSupportsOfTheLevel) {
  // x :- h, y.  x :- a.  y :- x.  h :- x, f.  h :- b.  {a; b; f}.
  // x = 2, y = 3, h = 4, a = 5, b = 6, f = 7
  auto s = parseProgram("1 2 2 0 4 3\n1 2 1 0 5\n1 3 1 0 2\n1 4 2 0 2 7\n1 4 1 0 6\n3 3 5 6 7 0 0");
  // a false: x and y are unfounded, h moves to its rule h :- b.
  EXPECT_EQ(decide(*s, neg(*s, 5)), cdcl::noClause);
  EXPECT_TRUE(isFalseAtom(*s, 2));
  EXPECT_TRUE(isFalseAtom(*s, 3));
  EXPECT_TRUE(isOpenAtom(*s, 4));
  backtrack(*s, 0);
  // With a open again x supports h through h :- x, f: b false takes
  // nothing away.
  EXPECT_EQ(decide(*s, neg(*s, 6)), cdcl::noClause);
  EXPECT_TRUE(isOpenAtom(*s, 4));
  EXPECT_TRUE(isOpenAtom(*s, 2));
  EXPECT_TRUE(isOpenAtom(*s, 3));
  EXPECT_EQ(decide(*s, pos(*s, 5)), cdcl::noClause);
  EXPECT_EQ(decide(*s, pos(*s, 7)), cdcl::noClause);
  EXPECT_TRUE(isTrueAtom(*s, 4));
}

// An atom whose source falls with the same literal as an atom it depends
// on is re-examined once, so the counts of the rules it occurs in stay
// exact.
TEST(AspUnfounded, AtomLosingItsSourceTwiceInOneStepIsCountedOnce) {
  // h1 :- c.  h1 :- h2, e.  h1 :- m.  h2 :- c.  h2 :- h1, h3.  h2 :- p.
  // h3 :- h2.  {c; e; m; p}.   h1 = 2, h2 = 3, h3 = 4, c = 5, e = 6, m = 7, p = 8
  auto s = parseProgram(
      "1 2 1 0 5\n1 2 2 0 3 6\n1 2 1 0 7\n1 3 1 0 5\n1 3 2 0 2 4\n1 3 1 0 8\n1 4 1 0 3\n"
      "3 4 5 6 7 8 0 0");
  EXPECT_EQ(decide(*s, neg(*s, 5)), cdcl::noClause);
  // h1 is supported by m, h2 by p, h3 by h2.
  EXPECT_TRUE(isOpenAtom(*s, 2));
  EXPECT_TRUE(isOpenAtom(*s, 3));
  EXPECT_TRUE(isOpenAtom(*s, 4));
  EXPECT_EQ(decide(*s, neg(*s, 7)), cdcl::noClause);
  // h1 now through h2 and e.
  EXPECT_TRUE(isOpenAtom(*s, 2));
}

// A rule of an unfounded atom whose internal atoms include a supported one
// does not drag that atom into the set.
TEST(AspUnfounded, OnlyUnfoundedAtomsJoinAnUnfoundedSet) {
  // x :- y, z.  y :- x.  y :- a.  z :- x.  z :- b.  x :- c.  {a; b; c}.
  // x = 2, y = 3, z = 4, a = 5, b = 6, c = 7
  auto s = parseProgram("1 2 2 0 3 4\n1 3 1 0 2\n1 3 1 0 5\n1 4 1 0 2\n1 4 1 0 6\n1 2 1 0 7\n3 3 5 6 7 0 0");
  EXPECT_EQ(decide(*s, neg(*s, 7)), cdcl::noClause);
  EXPECT_TRUE(isOpenAtom(*s, 2));
  EXPECT_EQ(decide(*s, neg(*s, 5)), cdcl::noClause);
  EXPECT_TRUE(isFalseAtom(*s, 2));
  EXPECT_TRUE(isFalseAtom(*s, 3));
  EXPECT_TRUE(isOpenAtom(*s, 4));  // still supported by b
  ASSERT_EQ(aspState(*s).explanations.size(), 1);
  std::vector<Literal> reason = explanation(*s, 0);
  std::sort(reason.begin(), reason.end());
  std::vector<Literal> expected = {pos(*s, 5), pos(*s, 7)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(reason, expected);
}

// p :- 3 [q=2, r=1, s=2].  q :- p.  {r; s}.   (p = 2, q = 3, r = 4, s = 5)
// Only r and s together reach the bound without q, which needs p.
const char* weightRuleOnALoop = "5 2 3 3 0 3 4 5 2 1 2\n1 3 1 0 2\n3 2 4 5 0 0";

TEST(AspUnfounded, WeightRuleOnALoopIsASourceOnlyWithEnoughOutsideWeight) {
  auto s = parseProgram(weightRuleOnALoop);
  ASSERT_EQ(aspState(*s).cyclicWeightRules.size(), 1);
  EXPECT_EQ(decide(*s, pos(*s, 4)), cdcl::noClause);
  EXPECT_TRUE(isOpenAtom(*s, 2));
  // r and s reach the bound: p holds, and q with it, both founded.
  EXPECT_EQ(decide(*s, pos(*s, 5)), cdcl::noClause);
  EXPECT_TRUE(isTrueAtom(*s, 2));
  EXPECT_TRUE(isTrueAtom(*s, 3));
  EXPECT_TRUE(aspState(*s).explanations.empty());
  backtrack(*s, 0);

  // With r false, p and q are unfounded: the weight left (s = 2) is below
  // the bound, and the explanation needs only not r.
  EXPECT_EQ(decide(*s, neg(*s, 4)), cdcl::noClause);
  EXPECT_TRUE(isFalseAtom(*s, 2));
  EXPECT_TRUE(isFalseAtom(*s, 3));
  ASSERT_EQ(aspState(*s).explanations.size(), 1);
  std::vector<Literal> reason = explanation(*s, 0);
  EXPECT_EQ(reason, std::vector<Literal>{pos(*s, 4)});
}

TEST(AspUnfounded, TrueHeadOfAWeightRuleLosingItsOutsideWeightIsAConflict) {
  auto s = parseProgram(weightRuleOnALoop);
  EXPECT_EQ(decide(*s, pos(*s, 2)), cdcl::noClause);
  EXPECT_TRUE(isTrueAtom(*s, 3));
  s->openDecisionLevel();
  s->enqueue(neg(*s, 5));
  EXPECT_EQ(propagateAll(*s), cdcl::frontEndConflict);
  ASSERT_GE(aspState(*s).conflictExplanation, 0);
  std::vector<Literal> reason = explanation(*s, aspState(*s).conflictExplanation);
  EXPECT_EQ(reason, std::vector<Literal>{pos(*s, 5)});
}

}  // namespace
}  // namespace asptest
