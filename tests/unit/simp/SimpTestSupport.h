// Small helpers for the preprocessor tests: clauses written as signed
// DIMACS numbers (1 is variable 0 positive, -2 variable 1 negative).
#pragma once

#include <initializer_list>
#include <vector>

#include "simp/SimpSolver.h"

namespace simptest {

using cdcl::Literal;
using cdcl::Variable;

inline Literal lit(int dimacs) { return cdcl::makeLiteral((dimacs > 0 ? dimacs : -dimacs) - 1, dimacs < 0); }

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
  std::vector<int> result;
  const cdcl::Clause& c = s.arena[ref];
  for (uint32_t i = 0; i < c.size; i++) {
    Literal l = c[i];
    int number = cdcl::variableOf(l) + 1;
    result.push_back(cdcl::isNegative(l) ? -number : number);
  }
  return result;
}

inline bool isLive(const cdcl::SimpSolver& s, cdcl::ClauseRef ref) { return s.arena[ref].state == 0; }

// Number of live clauses in the occurrence list of a variable.
inline int liveOccurrences(cdcl::SimpSolver& s, Variable v) {
  s.registerPendingClauses();
  int count = 0;
  const cdcl::Vector<cdcl::ClauseRef>& list = s.occurrences[v];
  for (int i = 0; i < list.size(); i++)
    if (isLive(s, list[i])) count++;
  return count;
}

}  // namespace simptest
