// The rewrite of exclusive groups of soft literals keeps the cost of every
// model: for every assignment of the input variables that satisfies the
// hard clauses, the lower bound plus the cheapest completion of the new
// variables over the solver's clauses equals the cost on the input's soft
// clauses; for every other assignment no completion exists.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "maxsat/MaxSatSolver.h"
#include "support/LayerAccess.h"
#include "support/TextStream.h"

namespace {

using tessar::Literal;
using tessar::MaxSatSolver;

struct WeightedClause {
  int64_t weight;  // -1 for hard
  std::vector<int> numbers;
};

// A classic WCNF text with its top weight on the header line.
std::vector<WeightedClause> clausesOf(const std::string& text, int& variables) {
  std::istringstream in(text);
  std::string p, format;
  int64_t declared, top;
  in >> p >> format >> variables >> declared >> top;
  std::vector<WeightedClause> result;
  int64_t weight;
  while (in >> weight) {
    WeightedClause c{weight == top ? -1 : weight, {}};
    for (int n; in >> n && n != 0;) c.numbers.push_back(n);
    result.push_back(c);
  }
  return result;
}

bool holds(Literal l, const std::vector<bool>& value) { return value[size_t(cdcl::variableOf(l))] != cdcl::isNegative(l); }

// The input's cost of the assignment, or -1 when a hard clause is false.
int64_t inputCost(const std::vector<WeightedClause>& clauses, const std::vector<bool>& value) {
  int64_t cost = 0;
  for (const WeightedClause& c : clauses) {
    bool satisfied = false;
    for (int n : c.numbers) satisfied = satisfied || value[size_t(std::abs(n) - 1)] == (n > 0);
    if (satisfied) continue;
    if (c.weight < 0) return -1;
    cost += c.weight;
  }
  return cost;
}

// The lower bound plus the cheapest false soft literals over the
// completions that satisfy the solver's clauses and root units, or -1.
int64_t relaxedCost(MaxSatSolver& s, int inputs, std::vector<bool> value) {
  const int total = s.variableCount();
  int64_t best = -1;
  for (unsigned rest = 0; rest < (1u << (total - inputs)); rest++) {
    for (int i = inputs; i < total; i++) value[size_t(i)] = (rest >> (i - inputs)) & 1;
    bool satisfied = true;
    for (Literal unit : engineState(s).trail) satisfied = satisfied && holds(unit, value);
    for (cdcl::ClauseRef ref : engineState(s).clauses) {
      const cdcl::Clause& c = engineState(s).arena[ref];
      bool some = false;
      for (int i = 0; i < int(c.size) && !some; i++) some = holds(c[i], value);
      satisfied = satisfied && some;
    }
    if (!satisfied) continue;
    int64_t cost = maxsatState(s).lowerBound;
    for (Literal l : maxsatState(s).softLiterals)
      if (!holds(l, value)) cost += maxsatState(s).weights[cdcl::variableOf(l)];
    if (best < 0 || cost < best) best = cost;
  }
  return best;
}

TEST(MaxSatExclusiveGroups, EveryAssignmentKeepsItsCost) {
  struct Case {
    const char* name;
    int32_t pairing;  // maxsat-pair-relax: 0 no, 1 xor
    const char* text;
    int64_t lowerBound;  // after the rewrite
  };
  const Case cases[] = {
      // The triangle's cover: {7, 5, 3} pays 2 * 3, then {7, 5} what is left of 5.
      {"weights that split", 0, "p wcnf 3 6 99\n99 1 2 0\n99 2 3 0\n99 1 3 0\n3 -1 0\n5 -2 0\n7 -3 0\n", 8},
      {"two groups over a path", 0,
       "p wcnf 5 9 99\n99 1 2 0\n99 2 3 0\n99 1 3 0\n99 3 4 0\n99 4 5 0\n4 -1 0\n4 -2 0\n6 -3 0\n2 -4 0\n", 10},
      // Not x1 excludes (x1 or x2) and (x1 or x3), which exclude nothing.
      {"long soft clauses", 0, "p wcnf 3 5 99\n99 -2 1 0\n99 -3 1 0\n4 -1 0\n3 1 2 0\n2 1 3 0\n", 4},
      // The pair (x1 or x2), (not x1 or not x2) shares one relaxation
      // variable, which not x3 excludes.
      {"a paired soft clause", 1, "p wcnf 4 6 99\n99 3 -1 0\n99 3 -2 0\n5 -3 0\n2 1 2 0\n2 -1 -2 0\n1 -3 4 0\n", 2},
      {"nothing exclusive", 0, "p wcnf 3 4 99\n99 1 2 3 0\n1 -1 0\n2 -2 0\n3 -3 0\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = std::make_unique<MaxSatSolver>();
    maxsatState(*s).relaxationPairing = c.pairing;
    maxsatState(*s).exclusiveGroupPercent = 0;
    testsupport::TextStream input(c.text);
    s->parse(input.stream);
    for (int v = 0; v < s->variableCount(); v++) s->freezeVariable(v, true);
    s->eliminate(true);
    const int before = s->variableCount();
    const int softBefore = maxsatState(*s).softLiterals.size();
    s->rewriteExclusiveGroups();
    EXPECT_EQ(maxsatState(*s).lowerBound, c.lowerBound);
    if (c.lowerBound == 0) {
      EXPECT_EQ(s->variableCount(), before);
      EXPECT_EQ(maxsatState(*s).softLiterals.size(), softBefore);
    }

    int inputs = 0;
    const std::vector<WeightedClause> clauses = clausesOf(c.text, inputs);
    ASSERT_LE(s->variableCount() - inputs, 12);
    for (unsigned bits = 0; bits < (1u << inputs); bits++) {
      std::vector<bool> value(size_t(s->variableCount()), false);
      for (int v = 0; v < inputs; v++) value[size_t(v)] = (bits >> v) & 1;
      // The input's relaxation variables are completed like the new ones.
      EXPECT_EQ(relaxedCost(*s, inputs, value), inputCost(clauses, value)) << "assignment " << bits;
    }
  }
}

// Groups whose bound stays below the share of the first model's cost asked
// for leave the soft literals as they were.
TEST(MaxSatExclusiveGroups, RewriteOnlyWhenTheBoundReachesItsShare) {
  const std::string triangle = "p wcnf 3 6 99\n99 1 2 0\n99 2 3 0\n99 1 3 0\n3 -1 0\n5 -2 0\n7 -3 0\n";
  struct Case {
    int64_t percent;
    int64_t firstModelCost;
    int64_t lowerBound;  // the groups reach 8
  };
  for (const Case& c : {Case{90, 10, 0}, Case{80, 10, 8}, Case{100, 8, 8}, Case{1, INT64_MAX, 0}}) {
    SCOPED_TRACE(c.percent);
    auto s = std::make_unique<MaxSatSolver>();
    testsupport::TextStream input(triangle);
    s->parse(input.stream);
    s->eliminate(true);
    maxsatState(*s).exclusiveGroupPercent = c.percent;
    maxsatState(*s).upperBound = c.firstModelCost;
    s->rewriteExclusiveGroups();
    EXPECT_EQ(maxsatState(*s).lowerBound, c.lowerBound);
    std::vector<int64_t> weights;
    for (Literal l : maxsatState(*s).softLiterals) weights.push_back(maxsatState(*s).weights[cdcl::variableOf(l)]);
    if (c.lowerBound == 0)
      EXPECT_EQ(weights, (std::vector<int64_t>{3, 5, 7}));
    else
      EXPECT_EQ(weights, (std::vector<int64_t>{2, 3, 2}));  // 7 - 3 - 2, then the two groups
  }
}

}  // namespace
