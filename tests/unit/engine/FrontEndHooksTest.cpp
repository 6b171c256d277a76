// A front end with constraints of its own, driven through the search loop:
// "not all of these literals" constraints that propagate in propagateExtra,
// report their conflicts as frontEndConflict and explain implications,
// conflicts and final conflicts through the engine's hooks. Random formulas
// with such constraints are checked against brute force.
#include <gtest/gtest.h>

#include <random>

#include "EngineTestSupport.h"

namespace {

using namespace cdcl;
using namespace enginetest;

// Each constraint forbids its literals from all being true, which equals the clause of their
// negations, yet no such clause is stored. The hooks therefore remember which constraint acted and
// rebuild the negated literals from it.
class NandSolver : public Solver {
 public:
  std::vector<std::vector<Literal>> nands;
  std::vector<int> impliedBy;  // per variable: the constraint that implied it, or -1
  // Variables with a recorded constraint, so that backtracking need not scan them all.
  std::vector<Variable> impliedVariables;
  int pendingConflict = -1;
  int frontEndConflicts = 0;

  void addNand(const std::vector<int>& dimacs) {
    std::vector<Literal> literals;
    for (int x : dimacs) literals.push_back(lit(x));
    nands.push_back(literals);
  }

  ClauseRef propagateExtra() override {
    impliedBy.resize(variableCount(), -1);
    for (int k = 0; k < int(nands.size()); k++) {
      int trueCount = 0;
      int openCount = 0;
      Literal open = undefinedLiteral;
      for (Literal l : nands[k]) {
        if (isTrue(l)) {
          trueCount++;
        } else if (isUnassigned(l)) {
          openCount++;
          open = l;
        }
      }
      if (trueCount == int(nands[k].size())) {
        pendingConflict = k;
        frontEndConflicts++;
        return frontEndConflict;
      }
      // Both counts matter. For {1, 2, 3} with 1 and 2 true, an open 3 gives 2 + 1 == 3 and is
      // made false; a 3 already false gives the same sum but openCount 0, and the constraint
      // already holds.
      if (trueCount + 1 == int(nands[k].size()) && openCount == 1) {
        enqueue(negate(open));
        // The literal was enqueued without a clause, so this record is what explainLiteral and
        // explainFinal later read as its reason.
        impliedBy[variableOf(open)] = k;
        impliedVariables.push_back(variableOf(open));
        return noClause;  // the search propagates the new literal first
      }
    }
    return noClause;
  }

  // Drops the record of each variable that lost its value. A stale one would blame the old
  // constraint if the variable were later decided or implied by a clause.
  void onBacktrack() override {
    std::vector<Variable> still;
    for (Variable v : impliedVariables) {
      if (isUndefined(valueOf(v)))
        impliedBy[v] = -1;
      else
        still.push_back(v);
    }
    impliedVariables = still;
  }

  bool explainConflict(Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) override {
    if (pendingConflict < 0) return false;
    // Every literal here is true, so the negations are all false, just as in a conflicting clause.
    for (Literal l : nands[pendingConflict]) analyzeReasonLiteral(negate(l), learnt, selectors, pathCount);
    pendingConflict = -1;
    return true;
  }

  // If {1, 2, 3} implied -3, the reason is that 1 and 2 are true, so -1 and -2 are passed on and
  // the implied variable itself is skipped.
  bool explainLiteral(Literal p, Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) override {
    int k = impliedBy[variableOf(p)];
    if (k < 0) return false;
    for (Literal l : nands[k])
      if (variableOf(l) != variableOf(p)) analyzeReasonLiteral(negate(l), learnt, selectors, pathCount);
    return true;
  }

  // Marks the variables behind the implication; those at level 0 are left out because they hold
  // without any assumption.
  bool explainFinal(Literal p, Vector<Literal>&) override {
    int k = impliedBy[variableOf(p)];
    if (k < 0) return false;  // the engine expands clauses and collects assumptions
    for (Literal l : nands[k])
      if (variableOf(l) != variableOf(p) && levelOf(variableOf(l)) > 0) markForAnalysis(variableOf(l));
    return true;
  }
};

TEST(EngineFrontEndHooks, RandomFormulasWithFrontEndConstraints) {
  std::mt19937 rng(4242);
  int sat = 0, unsat = 0, cores = 0;
  long frontEndConflicts = 0;
  for (int round = 0; round < 200; round++) {
    const int n = 14;
    Formula clauses = randomFormula(rng, n, 36 + int(rng() % 14), 3);
    Formula nands = randomFormula(rng, n, 8, 2 + int(rng() % 3));
    Formula all = clauses;
    // Brute force knows only clauses, so {1, -2, 3} as a constraint becomes {-1, 2, -3} here.
    for (const auto& nand : nands) {
      std::vector<int> clause;
      for (int x : nand) clause.push_back(-x);
      all.push_back(clause);
    }

    NandSolver s;
    if (round % 2) s.setIncrementalMode();
    engineState(s).reduceInterval = 6;
    addVariables(s, n);
    for (const auto& c : clauses) ASSERT_TRUE(addClause(s, c));
    for (const auto& nand : nands) s.addNand(nand);

    std::vector<int> assumed;
    if (round % 3 != 0)
      for (int k = 0; k < 3; k++) {
        // Variables may repeat, even with opposite signs; brute force gets the same list, so the
        // verdicts must still agree.
        int v = 1 + int(rng() % n);
        assumed.push_back(rng() & 1 ? v : -v);
      }
    for (int x : assumed) engineState(s).assumptions.push(lit(x));

    TruthValue status = runSearch(s);
    frontEndConflicts += s.frontEndConflicts;
    ASSERT_FALSE(isUndefined(status));
    if (status == valueTrue) {
      sat++;
      ASSERT_TRUE(currentValuesSatisfy(s, all)) << round;
      for (int x : assumed) ASSERT_TRUE(s.isTrue(lit(x)));
      continue;
    }
    unsat++;
    ASSERT_FALSE(bruteForceSatisfiable(all, n, assumed)) << round;
    // An empty final conflict blames no assumption, so the formula must be unsatisfiable on its
    // own.
    if (engineState(s).finalConflict.empty()) {
      ASSERT_FALSE(bruteForceSatisfiable(all, n)) << round;
      continue;
    }
    cores++;
    std::vector<int> core;
    // The final conflict holds negated assumptions: {-4, 7} stands for the core 4, -7.
    for (int x : toDimacs(engineState(s).finalConflict)) core.push_back(-x);
    ASSERT_FALSE(bruteForceSatisfiable(all, n, core)) << "the final conflict is a core, round " << round;
  }
  // Without these floors the test could pass while hardly reaching one of the outcomes.
  EXPECT_GT(sat, 20);
  EXPECT_GT(unsat, 20);
  EXPECT_GT(cores, 5);
  EXPECT_GT(frontEndConflicts, 30) << "front-end conflicts are analysed";
}

TEST(EngineFrontEndHooks, FrontEndConflictsAreLearntFrom) {
  // Only the front end forbids the last pigeonhole-like combinations, so its
  // conflicts drive the whole search.
  NandSolver s;
  addVariables(s, 6);
  ASSERT_TRUE(addClause(s, {1, 2}));
  ASSERT_TRUE(addClause(s, {3, 4}));
  ASSERT_TRUE(addClause(s, {5, 6}));
  // Eight constraints, one for each way to pick a literal from every clause, so any assignment
  // satisfying the three clauses breaks at least one.
  for (int a : {1, 2})
    for (int b : {3, 4})
      for (int c : {5, 6}) s.addNand({a, b, c});
  EXPECT_EQ(runSearch(s), valueFalse);
  EXPECT_GT(s.frontEndConflicts, 0);
  // There are no assumptions, so the final conflict is empty and runSearch marks the solver
  // inconsistent.
  EXPECT_FALSE(engineState(s).consistent);
}

}  // namespace
