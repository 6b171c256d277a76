// Small helpers for the preprocessor tests: clauses written as signed
// DIMACS numbers (support/Literals.h).
#pragma once

#include <algorithm>
#include <initializer_list>
#include <set>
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

// Number of live clauses in the clause list.
inline int liveClauseCount(const cdcl::SimpSolver& s) {
  int count = 0;
  for (int i = 0; i < engineState(s).clauses.size(); i++) count += isLive(s, engineState(s).clauses[i]);
  return count;
}

// The live clauses of the clause list, each one's literals sorted.
inline std::multiset<std::vector<int>> liveClauses(const cdcl::SimpSolver& s) {
  std::multiset<std::vector<int>> result;
  for (int i = 0; i < engineState(s).clauses.size(); i++) {
    if (!isLive(s, engineState(s).clauses[i])) continue;
    std::vector<int> lits = clauseLiterals(s, engineState(s).clauses[i]);
    std::sort(lits.begin(), lits.end());
    result.insert(lits);
  }
  return result;
}

}  // namespace simptest
