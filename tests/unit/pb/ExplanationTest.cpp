// Explanations of record implications and conflicts for conflict analysis
// and final-conflict extraction, and whole analyses through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PbTestSupport.h"

namespace {

using namespace pbtest;

std::vector<int> sortedDimacs(const cdcl::Vector<Literal>& literals) {
  std::vector<int> out = dimacsList(literals);
  std::sort(out.begin(), out.end());
  return out;
}

void clearMarks(PseudoBooleanSolver& s) {
  for (int v = 0; v < s.variableCount(); v++) s.clearAnalysisMark(v);
}

// At least 2 of (a, b, c), and the decision d at level 1, which makes a
// and b false (clauses not d or not a, not d or not b): propagation then
// finds the record in conflict.
void decideIntoRecordConflict(std::unique_ptr<PseudoBooleanSolver>& s) {
  s = makeSolver(4);
  CardinalityConstraint c = cardinality({1, 2, 3}, 2);
  ASSERT_TRUE(s->addAtLeast(c));
  ASSERT_TRUE(addClause(*s, {-4, -1}));
  ASSERT_TRUE(addClause(*s, {-4, -2}));
  decide(*s, 4);
}

// At least 2 of (a, b, c) with a decided false at level 1 implies b and c,
// each explained by a alone.
TEST(PbExplanation, ImpliedLiteralIsExplainedByTheCountedPrefix) {
  auto s = makeSolver(4);
  CardinalityConstraint c = cardinality({1, 2, 3}, 2);
  ASSERT_TRUE(s->addAtLeast(c));
  decide(*s, 4);
  decide(*s, -1);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);

  cdcl::Vector<Literal> learnt;
  cdcl::Vector<Literal> selectors;
  int pathCount = 0;
  EXPECT_TRUE(s->explainLiteral(lit(2), learnt, selectors, pathCount));
  // a is of the current level: counted on the path, not put in the clause.
  EXPECT_EQ(pathCount, 1);
  EXPECT_TRUE(learnt.empty());
  EXPECT_TRUE(s->isMarkedForAnalysis(0));
  clearMarks(*s);

  // A decision has no record reason.
  EXPECT_FALSE(s->explainLiteral(lit(4), learnt, selectors, pathCount));
  EXPECT_FALSE(s->explainLiteral(lit(-1), learnt, selectors, pathCount));
}

TEST(PbExplanation, LowerLevelLiteralsGoIntoTheLearntClause) {
  auto s = makeSolver(4);
  WeightedConstraint w = weighted({1, 2, 3, 4}, {1, 1, 1, 2}, 3);
  ASSERT_TRUE(s->addWeighted(w));  // slack 2
  decide(*s, -1);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  decide(*s, -2);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  // a false leaves slack 1, below d's coefficient: d at level 1 by a. b
  // false leaves slack 0: c at level 2 by a and b.
  ASSERT_TRUE(s->isTrue(lit(4)));
  EXPECT_EQ(s->levelOf(3), 1);
  EXPECT_EQ(pbState(*s).reasonLength[3], 1);
  ASSERT_TRUE(s->isTrue(lit(3)));
  EXPECT_EQ(s->levelOf(2), 2);
  EXPECT_EQ(pbState(*s).reasonLength[2], 2);

  cdcl::Vector<Literal> learnt;
  cdcl::Vector<Literal> selectors;
  int pathCount = 0;
  EXPECT_TRUE(s->explainLiteral(lit(3), learnt, selectors, pathCount));
  EXPECT_EQ(pathCount, 1);                              // b, level 2
  EXPECT_EQ(dimacsList(learnt), std::vector<int>{1});  // a, level 1, as false literal
  clearMarks(*s);
}

TEST(PbExplanation, ConflictIsTheLiteralAndTheWholeList) {
  std::unique_ptr<PseudoBooleanSolver> s;
  ASSERT_NO_FATAL_FAILURE(decideIntoRecordConflict(s));
  ASSERT_EQ(propagateAll(*s), cdcl::frontEndConflict);

  cdcl::Vector<Literal> learnt;
  cdcl::Vector<Literal> selectors;
  int pathCount = 0;
  EXPECT_TRUE(s->explainConflict(learnt, selectors, pathCount));
  EXPECT_EQ(pathCount, 2);  // a and b, both of level 1
  EXPECT_TRUE(s->isMarkedForAnalysis(0));
  EXPECT_TRUE(s->isMarkedForAnalysis(1));
  EXPECT_EQ(pbState(*s).conflictCardinality, nullptr);
  // Taken once.
  EXPECT_FALSE(s->explainConflict(learnt, selectors, pathCount));
  clearMarks(*s);
}

// The engine's analysis through the hooks: the conflict above resolves to
// the negation of the decision.
TEST(PbExplanation, AnalysisLearnsTheDecisionsNegation) {
  std::unique_ptr<PseudoBooleanSolver> s;
  ASSERT_NO_FATAL_FAILURE(decideIntoRecordConflict(s));
  const ClauseRef conflict = propagateAll(*s);
  ASSERT_EQ(conflict, cdcl::frontEndConflict);
  cdcl::Vector<Literal> learnt;
  cdcl::Vector<Literal> selectors;
  const cdcl::AnalysisResult result = s->analyzeConflict(conflict, learnt, selectors);
  EXPECT_EQ(dimacsList(learnt), std::vector<int>{-4});
  EXPECT_EQ(result.backjumpLevel, 0);
  for (int v = 0; v < 4; v++) EXPECT_FALSE(s->isMarkedForAnalysis(v));
}

// A conflict of a clause whose current-level literals were implied by a
// record: analysis resolves them through the record to its cause.
TEST(PbExplanation, AnalysisResolvesThroughImpliedLiterals) {
  auto s = makeSolver(5);
  CardinalityConstraint c = cardinality({1, 2, 3}, 2);
  ASSERT_TRUE(s->addAtLeast(c));
  ASSERT_TRUE(addClause(*s, {-2, -3, -5}));
  decide(*s, 5);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  decide(*s, -1);  // b and c implied by the record, then the clause fails
  const ClauseRef conflict = propagateAll(*s);
  ASSERT_NE(conflict, cdcl::noClause);
  ASSERT_NE(conflict, cdcl::frontEndConflict);
  cdcl::Vector<Literal> learnt;
  cdcl::Vector<Literal> selectors;
  const cdcl::AnalysisResult result = s->analyzeConflict(conflict, learnt, selectors);
  ASSERT_EQ(learnt.size(), 2);
  EXPECT_EQ(learnt[0], lit(1));
  EXPECT_EQ(learnt[1], lit(-5));
  EXPECT_EQ(result.backjumpLevel, 1);
  for (int v = 0; v < 5; v++) EXPECT_FALSE(s->isMarkedForAnalysis(v));
}

TEST(PbExplanation, FinalConflictGoesThroughRecords) {
  auto s = makeSolver(4);
  // At least 2 of (a, b, c); assumptions -a, then -b fails.
  CardinalityConstraint c = cardinality({1, 2, 3}, 2);
  ASSERT_TRUE(s->addAtLeast(c));
  ASSERT_TRUE(addClause(*s, {-3, 4}));  // c implies d
  decide(*s, -1);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  ASSERT_TRUE(s->isTrue(lit(2)));
  ASSERT_TRUE(s->isTrue(lit(4)));
  // -d fails: d was implied by the clause from c, c by the record from -a.
  s->extractFinalConflict(lit(4), engineState(*s).finalConflict);
  EXPECT_EQ(sortedDimacs(engineState(*s).finalConflict), (std::vector<int>{1, 4}));
  for (int v = 0; v < 4; v++) EXPECT_FALSE(s->isMarkedForAnalysis(v));
}

TEST(PbExplanation, FinalConflictOfRootImplicationMarksNothing) {
  auto s = makeSolver(4);
  CardinalityConstraint c = cardinality({1, 2, 3}, 2);
  ASSERT_TRUE(s->addAtLeast(c));
  ASSERT_TRUE(addClause(*s, {-1}));
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  ASSERT_EQ(s->levelOf(1), 0);
  ASSERT_NE(pbState(*s).cardinalityReason[1], nullptr);
  cdcl::Vector<Literal> out;
  EXPECT_TRUE(s->explainFinal(lit(2), out));
  EXPECT_TRUE(out.empty());
  for (int v = 0; v < 4; v++) EXPECT_FALSE(s->isMarkedForAnalysis(v));
  // A literal without a record reason is left to the engine.
  decide(*s, 4);
  EXPECT_FALSE(s->explainFinal(lit(4), out));
}

TEST(PbExplanation, WeightedFinalConflictMarksTheReasonPrefix) {
  auto s = makeSolver(4);
  WeightedConstraint w = weighted({1, 2, 3, 4}, {1, 1, 1, 2}, 3);
  ASSERT_TRUE(s->addWeighted(w));
  decide(*s, -1);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  decide(*s, -2);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  ASSERT_TRUE(s->isTrue(lit(3)));
  // The assumption -c fails: c was implied by a and b together.
  s->extractFinalConflict(lit(3), engineState(*s).finalConflict);
  EXPECT_EQ(sortedDimacs(engineState(*s).finalConflict), (std::vector<int>{1, 2, 3}));
  for (int v = 0; v < 4; v++) EXPECT_FALSE(s->isMarkedForAnalysis(v));
}

}  // namespace
