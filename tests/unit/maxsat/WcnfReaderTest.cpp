// The WCNF reader: hard clauses, soft literals with merged weights, the
// relaxation variables of longer soft clauses, and variable numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "maxsat/MaxSatSolver.h"
#include "support/LayerAccess.h"
#include "support/TextStream.h"

namespace {

using cdcl::negativeLiteral;
using cdcl::positiveLiteral;
using tessar::Literal;
using tessar::MaxSatSolver;

// Parses the text as a file would be read.
std::unique_ptr<MaxSatSolver> parseText(const std::string& text) {
  auto solver = std::make_unique<MaxSatSolver>();
  testsupport::TextStream input(text);
  solver->parse(input.stream);
  return solver;
}

std::vector<Literal> softLiterals(const MaxSatSolver& s) {
  return std::vector<Literal>(maxsatState(s).softLiterals.begin(), maxsatState(s).softLiterals.end());
}

std::vector<int64_t> softWeights(const MaxSatSolver& s) {
  std::vector<int64_t> result;
  for (Literal l : maxsatState(s).softLiterals) result.push_back(maxsatState(s).weights[cdcl::variableOf(l)]);
  return result;
}

// The input clauses as sorted literal lists.
std::vector<std::vector<Literal>> inputClauses(MaxSatSolver& s) {
  std::vector<std::vector<Literal>> result;
  for (cdcl::ClauseRef ref : engineState(s).clauses) {
    const cdcl::Clause& c = engineState(s).arena[ref];
    if (!c.isLive()) continue;
    std::vector<Literal> literals(c.literals(), c.literals() + c.size);
    std::sort(literals.begin(), literals.end());
    result.push_back(literals);
  }
  return result;
}

TEST(MaxSatReader, HardClauseAndUnitSoftLiterals) {
  auto s = parseText("p wcnf 2 3 10\n10 1 2 0\n3 -1 0\n4 -2 0\n");
  EXPECT_EQ(s->variableCount(), 2);
  EXPECT_EQ(inputClauses(*s), (std::vector<std::vector<Literal>>{{positiveLiteral(0), positiveLiteral(1)}}));
  EXPECT_EQ(softLiterals(*s), (std::vector<Literal>{negativeLiteral(0), negativeLiteral(1)}));
  EXPECT_EQ(softWeights(*s), (std::vector<int64_t>{3, 4}));
  EXPECT_TRUE(s->isFrozen(0) && s->isFrozen(1));
  EXPECT_EQ(maxsatState(*s).lowerBound, 0);
  EXPECT_EQ(s->numberOfInputVariables(), 2);
}

TEST(MaxSatReader, UnitSoftLiteralsMerge) {
  struct Case {
    const char* text;
    std::vector<Literal> literals;
    std::vector<int64_t> weights;
    int64_t lowerBound;
  };
  const Literal x1 = positiveLiteral(0), notX1 = negativeLiteral(0);
  const Literal x2 = positiveLiteral(1), x3 = positiveLiteral(2);
  const Case cases[] = {
      // Complementary, the first heavier: the difference stays on it.
      {"p wcnf 1 2 9\n5 1 0\n3 -1 0\n", {x1}, {2}, 3},
      // Complementary, the second heavier: the entry turns to the second.
      {"p wcnf 1 2 9\n3 1 0\n5 -1 0\n", {notX1}, {2}, 3},
      // Complementary and equal: no soft literal left.
      {"p wcnf 1 2 9\n5 1 0\n5 -1 0\n", {}, {}, 5},
      // Repeated: weights add.
      {"p wcnf 1 2 9\n2 1 0\n3 1 0\n", {x1}, {5}, 0},
      // Weight 0 is dropped.
      {"p wcnf 1 2 9\n0 1 0\n2 -1 0\n", {notX1}, {2}, 0},
      // A cancellation moves the last entry into the freed place; later
      // merges still find it there.
      {"p wcnf 3 6 99\n1 1 0\n2 2 0\n4 3 0\n1 -1 0\n5 3 0\n1 2 0\n", {x3, x2}, {9, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto s = parseText(c.text);
    EXPECT_EQ(softLiterals(*s), c.literals);
    EXPECT_EQ(softWeights(*s), c.weights);
    EXPECT_EQ(maxsatState(*s).lowerBound, c.lowerBound);
  }
}

TEST(MaxSatReader, CancelledSoftLiteralIsNoLongerFrozen) {
  auto s = parseText("p wcnf 2 3 9\n5 1 0\n4 2 0\n5 -1 0\n");
  EXPECT_FALSE(s->isFrozen(0));
  EXPECT_TRUE(s->isFrozen(1));
  EXPECT_EQ(maxsatState(*s).weights[0], 0);
}

TEST(MaxSatReader, LongerSoftClausesGetRelaxationVariables) {
  auto s = parseText("p cnf 2 3\n1 2 0\n-1 0\n0\n");
  // Variables 2 and 3 relax the clause (1 2) and the empty clause.
  ASSERT_EQ(s->variableCount(), 4);
  EXPECT_EQ(softLiterals(*s), (std::vector<Literal>{positiveLiteral(2), negativeLiteral(0), positiveLiteral(3)}));
  EXPECT_EQ(softWeights(*s), (std::vector<int64_t>{1, 1, 1}));
  EXPECT_EQ(inputClauses(*s), (std::vector<std::vector<Literal>>{
                                  {positiveLiteral(0), positiveLiteral(1), negativeLiteral(2)}}));
  // The empty clause became the unit (not 3).
  EXPECT_EQ(s->valueOf(3), cdcl::valueFalse);
  EXPECT_EQ(maxsatState(*s).weights.size(), s->variableCount());
}

TEST(MaxSatReader, VariablesBeyondTheHeaderCount) {
  // Variable 3 comes before any relaxation variable: created on mention,
  // together with variable 2.
  auto plain = parseText("p wcnf 1 2 9\n9 3 0\n1 1 2 0\n");
  EXPECT_EQ(plain->variableCount(), 4);
  EXPECT_EQ(plain->numberOfInputVariables(), 1);
  EXPECT_EQ(softLiterals(*plain), (std::vector<Literal>{positiveLiteral(3)}));
  EXPECT_EQ(maxsatState(*plain).weights.size(), 4);

  // Index 1 holds the relaxation variable of the first clause, so variable
  // 2 gets a fresh one; variable 3 (index 2) then collides with that fresh
  // variable and gets its own as well.
  auto moved = parseText("p wcnf 1 4 9\n1 1 1 0\n9 -2 -1 0\n9 3 -1 0\n9 2 -1 0\n");
  ASSERT_EQ(moved->variableCount(), 4);
  EXPECT_EQ(inputClauses(*moved), (std::vector<std::vector<Literal>>{
                                      {positiveLiteral(0), negativeLiteral(1)},
                                      {negativeLiteral(0), negativeLiteral(2)},
                                      {negativeLiteral(0), positiveLiteral(3)},
                                      {negativeLiteral(0), positiveLiteral(2)}}));
}

TEST(MaxSatReader, EvaluationNotation) {
  // Relaxation variables come after the largest input variable.
  auto s = parseText("c x\n3 1 2 0\nh -1 -4 0\n2 -3 0\n");
  EXPECT_TRUE(maxsatState(*s).evaluationFormat);
  EXPECT_EQ(s->numberOfInputVariables(), 4);
  ASSERT_EQ(s->variableCount(), 5);
  EXPECT_EQ(softLiterals(*s), (std::vector<Literal>{positiveLiteral(4), negativeLiteral(2)}));
  EXPECT_EQ(softWeights(*s), (std::vector<int64_t>{3, 2}));
  EXPECT_EQ(inputClauses(*s), (std::vector<std::vector<Literal>>{
                                  {positiveLiteral(0), positiveLiteral(1), negativeLiteral(4)},
                                  {negativeLiteral(0), negativeLiteral(3)}}));
}

// With shared relaxation: a soft clause takes the relaxation variable of an
// earlier unpaired one of the same weight that never is false together with
// it (xor: its complement; clash: any with a complementary literal); each
// variable serves one pair at most.
TEST(MaxSatReader, ClashingSoftClausesShareRelaxation) {
  struct Case {
    const char* name;
    int32_t pairing;
    const char* text;
    std::vector<std::vector<int>> relaxedBy;  // per soft clause of two or more literals, its variable
  };
  // The choices of maxsat-pair-relax: no, xor, clash.
  const int32_t xorPairs = 1, clash = 2;
  const Case cases[] = {
      {"an edge's pair", clash, "p wcnf 2 2 9\n1 1 2 0\n1 -1 -2 0\n", {{2}, {2}}},
      {"weights differ", clash, "p wcnf 2 2 9\n1 1 2 0\n2 -1 -2 0\n", {{2}, {3}}},
      {"no complementary literal", clash, "p wcnf 3 2 9\n1 1 2 0\n1 1 -3 0\n", {{3}, {4}}},
      {"hard clauses take no part", clash, "p wcnf 2 2 9\n9 1 2 0\n1 -1 -2 0\n", {{2}}},
      {"one pair per variable", clash, "p wcnf 3 3 9\n1 1 2 0\n1 -1 3 0\n1 -1 -2 0\n", {{3}, {3}, {4}}},
      {"the first literal that finds one", clash, "p wcnf 3 3 9\n1 1 2 0\n1 3 2 0\n1 -3 -2 0\n", {{3}, {4}, {4}}},
      {"xor: an edge's pair, either order", xorPairs, "p wcnf 2 2 9\n1 -2 -1 0\n1 1 2 0\n", {{2}, {2}}},
      {"xor: one literal clashing is not enough", xorPairs, "p wcnf 3 3 9\n1 1 2 0\n1 -1 3 0\n1 -1 -2 0\n",
       {{3}, {4}, {3}}},
      {"xor: weights differ", xorPairs, "p wcnf 2 2 9\n1 1 2 0\n2 -1 -2 0\n", {{2}, {3}}},
      {"xor: binary clauses only", xorPairs, "p wcnf 3 2 9\n1 1 2 3 0\n1 -1 -2 -3 0\n", {{3}, {4}}},
      {"xor: a repeated edge makes two pairs", xorPairs, "p wcnf 2 4 9\n1 1 2 0\n1 1 2 0\n1 -1 -2 0\n1 -1 -2 0\n",
       {{2}, {3}, {2}, {3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = std::make_unique<MaxSatSolver>();
    maxsatState(*s).relaxationPairing = c.pairing;
    testsupport::TextStream input(c.text);
    s->parse(input.stream);
    std::vector<std::vector<int>> relaxedBy;
    for (cdcl::ClauseRef ref : engineState(*s).clauses) {
      const cdcl::Clause& clause = engineState(*s).arena[ref];
      std::vector<int> relaxation;
      for (int i = 0; i < int(clause.size); i++)
        if (cdcl::variableOf(clause[i]) >= s->numberOfInputVariables()) relaxation.push_back(cdcl::variableOf(clause[i]));
      if (!relaxation.empty()) relaxedBy.push_back(relaxation);
    }
    EXPECT_EQ(relaxedBy, c.relaxedBy);
    // One soft literal per relaxation variable, of the clauses' weight.
    for (Literal l : maxsatState(*s).softLiterals) EXPECT_GE(cdcl::variableOf(l), s->numberOfInputVariables());
  }
}

}  // namespace
