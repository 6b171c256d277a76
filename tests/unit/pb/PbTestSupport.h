// Helpers for the pseudo-Boolean unit tests: literals written as DIMACS
// integers (support/Literals.h), constraints built from lists, and
// stepping the search by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "pb/PseudoBooleanSolver.h"
#include "support/LayerAccess.h"
#include "support/Literals.h"

namespace pbtest {

using cdcl::ClauseRef;
using cdcl::Literal;
using cdcl::Variable;
using tessar::CardinalityConstraint;
using tessar::PseudoBooleanSolver;
using tessar::WeightedConstraint;

using testsupport::dimacs;
using testsupport::dimacsList;
using testsupport::lit;

inline std::unique_ptr<PseudoBooleanSolver> makeSolver(int variables) {
  auto s = std::make_unique<PseudoBooleanSolver>();
  for (int i = 0; i < variables; i++) s->addVariable();
  return s;
}

inline CardinalityConstraint cardinality(const std::vector<int>& literals, int bound) {
  CardinalityConstraint c;
  for (int x : literals) c.literals.push(lit(x));
  c.bound = bound;
  return c;
}

inline WeightedConstraint weighted(const std::vector<int>& literals, const std::vector<int32_t>& coefficients,
                                   int32_t bound) {
  WeightedConstraint w;
  for (int x : literals) w.literals.push(lit(x));
  for (int32_t a : coefficients) w.coefficients.push(a);
  w.bound = bound;
  return w;
}

inline bool addClause(PseudoBooleanSolver& s, std::initializer_list<int> clause) {
  engineState(s).scratchClause.clear();
  for (int x : clause) engineState(s).scratchClause.push(lit(x));
  return s.addClauseVector(engineState(s).scratchClause);
}

// Clause and record propagation until neither has anything new, as the
// search loop runs them; the first conflict or noClause.
inline ClauseRef propagateAll(PseudoBooleanSolver& s) {
  for (;;) {
    ClauseRef conflict = s.propagate();
    if (conflict == cdcl::noClause) conflict = s.propagateExtra();
    if (conflict != cdcl::noClause) return conflict;
    if (engineState(s).propagationHead == engineState(s).trail.size()) return cdcl::noClause;
  }
}

// Opens a decision level with the literal, without propagating.
inline void decide(PseudoBooleanSolver& s, int literal) {
  s.openDecisionLevel();
  s.enqueue(lit(literal));
}

inline void backtrack(PseudoBooleanSolver& s, int level) {
  s.backtrackTo(level);
  s.onBacktrack();
}

// The input clauses of the engine, each as sorted DIMACS integers.
inline std::vector<std::vector<int>> inputClauses(PseudoBooleanSolver& s) {
  std::vector<std::vector<int>> out;
  for (ClauseRef ref : engineState(s).clauses) {
    const cdcl::Clause& c = engineState(s).arena[ref];
    if (c.isDeleted()) continue;
    std::vector<int> clause;
    for (int i = 0; i < int(c.size); i++) clause.push_back(dimacs(c[i]));
    std::sort(clause.begin(), clause.end());
    out.push_back(clause);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The literals on the trail, in trail order.
inline std::vector<int> trailLiterals(const PseudoBooleanSolver& s) { return dimacsList(engineState(s).trail); }

}  // namespace pbtest
