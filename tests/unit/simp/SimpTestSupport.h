// Small helpers for the preprocessor tests: clauses written as signed
// DIMACS numbers (support/Literals.h).
#pragma once

#include <initializer_list>
#include <vector>

#include "simp/SimpSolver.h"
#include "support/LayerAccess.h"
#include "support/Literals.h"

namespace simptest {

using cdcl::Literal;
using cdcl::Variable;

using testsupport::lit;

// A solver with `variables` variables, all decision variables.
inline void addVariables(cdcl::SimpSolver& s, int variables) {
  while (s.variableCount() < variables) s.createVariable(true, true);
}

inline bool addClause(cdcl::SimpSolver& s, std::initializer_list<int> dimacs) {
  cdcl::Vector<Literal> literals;
  for (int d : dimacs) literals.push(lit(d));
  return s.addClauseVector(literals);
}

inline bool addClause(cdcl::SimpSolver& s, const std::vector<int>& dimacs) {
  cdcl::Vector<Literal> literals;
  for (int d : dimacs) literals.push(lit(d));
  return s.addClauseVector(literals);
}

// The literals of a stored clause, as signed DIMACS numbers, in clause order.
inline std::vector<int> clauseLiterals(const cdcl::SimpSolver& s, cdcl::ClauseRef ref) {
  return testsupport::dimacsList(engineState(s).arena[ref]);
}

inline bool isLive(const cdcl::SimpSolver& s, cdcl::ClauseRef ref) { return engineState(s).arena[ref].isLive(); }

// Number of live clauses in the occurrence list of a variable.
inline int liveOccurrences(cdcl::SimpSolver& s, Variable v) {
  s.registerPendingClauses();
  int count = 0;
  const cdcl::Vector<cdcl::ClauseRef>& list = simpState(s).occurrences[v];
  for (int i = 0; i < list.size(); i++)
    if (isLive(s, list[i])) count++;
  return count;
}

}  // namespace simptest
