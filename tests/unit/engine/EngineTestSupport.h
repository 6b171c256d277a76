// Helpers for the engine's unit tests: clauses written as DIMACS integers
// (support/Literals.h), stepping the search by hand, and random formulas
// from fixed seeds for the brute-force checker (support/BruteForce.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "engine/Solver.h"
#include "support/BruteForce.h"
#include "support/LayerAccess.h"
#include "support/Literals.h"

namespace enginetest {

using cdcl::ClauseRef;
using cdcl::Literal;
using cdcl::Solver;
using cdcl::TruthValue;
using cdcl::Variable;

using testsupport::bruteForceSatisfiable;
using testsupport::Formula;
using testsupport::lit;
using testsupport::pigeonhole;

inline void addVariables(Solver& s, int n) {
  while (s.variableCount() < n) s.createVariable(false, true);
}

// Adds an input clause and watches it at once, as tests that build a trail
// by hand need (the engine itself watches stored clauses on the next
// propagation); returns the engine's answer.
inline bool addClause(Solver& s, std::initializer_list<int> clause) {
  engineState(s).scratchClause.clear();
  for (int x : clause) engineState(s).scratchClause.push(lit(x));
  bool result = s.addClauseVector(engineState(s).scratchClause);
  s.attachPendingClauses();
  return result;
}

inline bool addClause(Solver& s, const std::vector<int>& clause) {
  engineState(s).scratchClause.clear();
  for (int x : clause) engineState(s).scratchClause.push(lit(x));
  bool result = s.addClauseVector(engineState(s).scratchClause);
  s.attachPendingClauses();
  return result;
}

// Stores a learnt clause as the search would, without asserting anything.
inline ClauseRef addLearnt(Solver& s, std::initializer_list<int> clause, uint32_t lbd, bool deletable = true) {
  cdcl::Vector<Literal> literals;
  for (int x : clause) literals.push(lit(x));
  ClauseRef ref = engineState(s).arena.allocate(literals, true);
  engineState(s).arena[ref].setLbd(lbd);
  engineState(s).arena[ref].deletable = deletable ? 1 : 0;
  engineState(s).learntClauses.push(ref);
  s.watchClause(ref);
  return ref;
}

// Opens a decision level for the literal and propagates.
inline ClauseRef decide(Solver& s, int dimacs) {
  s.openDecisionLevel();
  s.enqueue(lit(dimacs));
  return s.propagate();
}

inline std::vector<int> literalsOf(Solver& s, ClauseRef ref) {
  return testsupport::dimacsList(engineState(s).arena[ref]);
}

inline std::vector<int> toDimacs(const cdcl::Vector<Literal>& literals) { return testsupport::dimacsList(literals); }

// The run loop of the front ends over the plain engine: prepare, then
// search periods until a result, a budget end or an interrupt.
inline TruthValue runSearch(Solver& s) {
  engineState(s).finalConflict.clear();
  s.backtrackTo(0);
  s.onBacktrack();
  if (!engineState(s).consistent) return cdcl::valueFalse;
  TruthValue status = cdcl::valueUndefined;
  for (;;) {
    status = s.frontEndSearch();
    if (engineState(s).interruptRequested.isSet() || s.budgetReached() || !cdcl::isUndefined(status)) break;
  }
  if (status == cdcl::valueFalse && engineState(s).finalConflict.empty()) engineState(s).consistent = false;
  return status;
}

// Every clause has a true literal under the engine's current values.
inline bool currentValuesSatisfy(const Solver& s, const Formula& f) {
  for (const auto& clause : f) {
    bool satisfied = false;
    for (int x : clause)
      if (s.isTrue(lit(x))) satisfied = true;
    if (!satisfied) return false;
  }
  return true;
}

inline Formula randomFormula(std::mt19937& rng, int variables, int clauses, int width) {
  Formula f;
  std::uniform_int_distribution<int> pick(1, variables);
  for (int c = 0; c < clauses; c++) {
    std::vector<int> clause;
    while (int(clause.size()) < width) {
      int v = pick(rng);
      bool fresh = true;
      for (int x : clause)
        if (x == v || x == -v) fresh = false;
      if (fresh) clause.push_back(rng() & 1 ? v : -v);
    }
    f.push_back(clause);
  }
  return f;
}

}  // namespace enginetest
