// Records inside whole solving runs, the way the MaxSAT layer uses them:
// incremental mode, constraints added at level 0 between runs, and runs
// under assumptions whose final conflicts must be real cores. Every answer
// is checked by brute force.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "PbTestSupport.h"

namespace {

using namespace pbtest;

// sum of coefficients of true literals >= bound (or == bound).
struct Constraint {
  std::vector<int> literals;  // DIMACS
  std::vector<int64_t> coefficients;
  int64_t bound;
  bool equality;
};

bool holds(const Constraint& c, uint32_t bits) {
  int64_t sum = 0;
  for (size_t i = 0; i < c.literals.size(); i++) {
    const int x = c.literals[i];
    const bool value = (bits >> (std::abs(x) - 1) & 1) != 0;
    if (value == (x > 0)) sum += c.coefficients[i];
  }
  return c.equality ? sum == c.bound : sum >= c.bound;
}

bool holdsAll(const std::vector<Constraint>& constraints, uint32_t bits) {
  for (const Constraint& c : constraints)
    if (!holds(c, bits)) return false;
  return true;
}

bool satisfiable(const std::vector<Constraint>& constraints, const std::vector<int>& units, int variables) {
  for (uint32_t bits = 0; bits < (1u << variables); bits++) {
    bool ok = true;
    for (int x : units)
      if (((bits >> (std::abs(x) - 1) & 1) != 0) != (x > 0)) ok = false;
    if (ok && holdsAll(constraints, bits)) return true;
  }
  return false;
}

class RandomPb {
 public:
  explicit RandomPb(uint32_t seed) : rng(seed) {}
  int below(int n) { return int(rng() % uint32_t(n)); }
  int literal(int variables) { return (below(variables) + 1) * (below(2) ? 1 : -1); }
  std::vector<int> distinctLiterals(int variables, int count) {
    std::vector<int> out;
    while (int(out.size()) < count) {
      int x = literal(variables);
      bool fresh = true;
      for (int y : out)
        if (std::abs(y) == std::abs(x)) fresh = false;
      if (fresh) out.push_back(x);
    }
    return out;
  }

 private:
  std::mt19937 rng;
};

// Adds one random constraint through one of the four add operations (or as
// a clause) and records it for the checker. With clausesOnly it is always a
// clause, drawn from the same random stream.
bool addRandomConstraint(PseudoBooleanSolver& s, RandomPb& random, int variables,
                         std::vector<Constraint>& constraints, bool clausesOnly = false) {
  const int size = 2 + random.below(std::min(variables, 6) - 1);
  std::vector<int> literals = random.distinctLiterals(variables, size);
  int kind = random.below(5);
  if (clausesOnly) kind = 4;
  Constraint record{literals, std::vector<int64_t>(size, 1), 0, false};
  if (kind <= 1) {
    // Cardinality: at least or exactly k.
    const int k = 1 + random.below(size);
    record.bound = k;
    record.equality = kind == 1;
    CardinalityConstraint c = cardinality(literals, k);
    constraints.push_back(record);
    return kind == 0 ? s.addAtLeast(c) : s.addExactly(c);
  }
  if (kind <= 3) {
    std::vector<int32_t> coefficients;
    int64_t low = 0;
    int64_t high = 0;
    for (int i = 0; i < size; i++) {
      int32_t a = int32_t(random.below(9)) - 4;
      coefficients.push_back(a);
      record.coefficients[i] = a;
      (a < 0 ? low : high) += a;
    }
    record.equality = kind == 3;
    const int64_t span = high - low + 1;
    record.bound = low + random.below(int(record.equality ? span : span * 2 / 3 + 1));
    WeightedConstraint w = weighted(literals, coefficients, int32_t(record.bound));
    constraints.push_back(record);
    return kind == 2 ? s.addWeighted(w) : s.addEquality(w);
  }
  record.bound = 1;
  constraints.push_back(record);
  engineState(s).scratchClause.clear();
  for (int x : literals) engineState(s).scratchClause.push(lit(x));
  return s.addClauseVector(engineState(s).scratchClause);
}

// Once there are records, a variable is marked processed exactly while it
// stands on the trail before pbHead; the first record finds the marks of
// the runs without records made up.
::testing::AssertionResult marksFollowTrail(const PseudoBooleanSolver& s) {
  const auto& trail = engineState(s).trail;
  const int head = pbState(s).pbHead;
  std::vector<uint8_t> expected(pbState(s).pbProcessed.size(), 0);
  for (int i = 0; i < head && i < trail.size(); i++) expected[cdcl::variableOf(trail[i])] = 1;
  for (size_t v = 0; v < expected.size(); v++)
    if (pbState(s).pbProcessed[int(v)] != expected[v])
      return ::testing::AssertionFailure() << "variable " << v << " mark " << int(pbState(s).pbProcessed[int(v)]);
  return ::testing::AssertionSuccess();
}

// Rounds of solving under random assumptions, each after adding one to three
// constraints at level 0; the rounds before clauseRounds add clauses only,
// so the layer first runs without a single record.
void runIncrementalRounds(int clauseRounds) {
  int satisfiableRuns = 0;
  int coreRuns = 0;
  for (uint32_t seed = 1; seed <= 300; seed++) {
    RandomPb random(seed);
    const int variables = 4 + random.below(9);
    auto s = makeSolver(variables);
    s->setIncrementalMode();
    std::vector<Constraint> constraints;
    for (int i = 0; i < 2; i++) addRandomConstraint(*s, random, variables, constraints, clauseRounds > 0);
    for (Variable v = 0; v < variables; v++) s->freezeVariable(v, true);
    s->eliminate(true);

    for (int round = 0; round < 6 && engineState(*s).consistent; round++) {
      // Back to the root, as the MaxSAT driver does before adding.
      s->backtrackTo(0);
      s->onBacktrack();
      if (round < clauseRounds) {
        ASSERT_EQ(s->constraintCount(), 0);
      } else if (s->constraintCount() > 0) {
        ASSERT_TRUE(marksFollowTrail(*s)) << "seed " << seed << " round " << round;
      }
      const int added = 1 + random.below(3);
      for (int i = 0; i < added; i++)
        addRandomConstraint(*s, random, variables, constraints, round < clauseRounds);
      if (s->constraintCount() > 0) {
        ASSERT_TRUE(marksFollowTrail(*s)) << "seed " << seed << " round " << round;
      }

      std::vector<int> assumptions = random.distinctLiterals(variables, 1 + random.below(std::min(variables, 5)));
      engineState(*s).assumptions.clear();
      for (int x : assumptions) engineState(*s).assumptions.push(lit(x));
      const cdcl::TruthValue result = s->solveOnce();
      const bool expected = satisfiable(constraints, assumptions, variables);
      ASSERT_EQ(result == cdcl::valueTrue, expected) << "seed " << seed << " round " << round;

      if (result == cdcl::valueTrue) {
        satisfiableRuns++;
        uint32_t bits = 0;
        for (Variable v = 0; v < variables; v++) {
          ASSERT_FALSE(cdcl::isUndefined(engineState(*s).values[v]));
          if (engineState(*s).values[v] == cdcl::valueTrue) bits |= 1u << v;
        }
        ASSERT_TRUE(holdsAll(constraints, bits)) << "seed " << seed;
        for (int x : assumptions) ASSERT_TRUE(s->isTrue(lit(x))) << "seed " << seed;
      } else if (!engineState(*s).finalConflict.empty()) {
        // The negations of some assumptions that cannot hold together.
        coreRuns++;
        std::vector<int> core;
        for (Literal l : engineState(*s).finalConflict) {
          const int x = -dimacs(l);
          bool assumed = false;
          for (int y : assumptions) assumed = assumed || y == x;
          ASSERT_TRUE(assumed) << "seed " << seed;
          core.push_back(x);
        }
        ASSERT_FALSE(satisfiable(constraints, core, variables)) << "seed " << seed << " round " << round;
      } else {
        ASSERT_FALSE(engineState(*s).consistent);
      }
      for (Variable v = 0; v < variables; v++) ASSERT_FALSE(s->isMarkedForAnalysis(v));
    }
  }
  // The mix exercises both outcomes.
  EXPECT_GT(satisfiableRuns, 100);
  EXPECT_GT(coreRuns, 100);
}

TEST(PbIncremental, RunsUnderAssumptionsGiveModelsAndRealCores) { runIncrementalRounds(0); }

// The records arrive only after three rounds of clause solving.
TEST(PbIncremental, RecordsAddedAfterRunsWithoutRecords) { runIncrementalRounds(3); }

}  // namespace
