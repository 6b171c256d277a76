// A MaxSAT solver set up as the driver hands a core to a strategy: soft
// literals are the positive literals of variables 0 .. n-1, the core holds
// all of their negations in variable order, and the preprocessor has been
// turned off.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "maxsat/MaxSatSolver.h"
#include "support/LayerAccess.h"

namespace maxsat_test {

using tessar::Literal;
using tessar::MaxSatSolver;
using Clause = std::vector<Literal>;

inline Literal P(int v) { return cdcl::positiveLiteral(v); }
inline Literal N(int v) { return cdcl::negativeLiteral(v); }

struct CoreSetup {
  MaxSatSolver solver;
  cdcl::Vector<Literal> core;

  CoreSetup(int n, const std::vector<int64_t>& weights, int tag) {
    for (int v = 0; v < n; v++) {
      solver.addVariable();
      maxsatState(solver).weights[v] = weights[size_t(v) % weights.size()];
      maxsatState(solver).softLiterals.push(P(v));
      solver.freezeVariable(v, true);
    }
    solver.eliminate(true);
    maxsatState(solver).chunkParameter = tag;
    for (int v = 0; v < n; v++) core.push(N(v));
  }

  void relax(MaxSatSolver::CoreStrategy strategy, int64_t w) { (solver.*strategy)(core, w); }

  // Clauses of the engine, literals sorted, in the order they were added.
  std::vector<Clause> clauses() {
    std::vector<Clause> result;
    for (cdcl::ClauseRef ref : engineState(solver).clauses) {
      const cdcl::Clause& c = engineState(solver).arena[ref];
      Clause literals(c.literals(), c.literals() + c.size);
      std::sort(literals.begin(), literals.end());
      result.push_back(literals);
    }
    return result;
  }

  // The stored at-least records as (bound, literals in stored order).
  std::vector<std::pair<int, Clause>> records() {
    std::vector<std::pair<int, Clause>> result;
    for (const tessar::CardinalityConstraint* c : pbState(solver).cardinalityConstraints)
      result.emplace_back(c->bound, Clause(c->literals.begin(), c->literals.end()));
    return result;
  }

  std::vector<Literal> newSoftLiterals(int n) {
    return std::vector<Literal>(maxsatState(solver).softLiterals.begin() + n, maxsatState(solver).softLiterals.end());
  }
};

}  // namespace maxsat_test
