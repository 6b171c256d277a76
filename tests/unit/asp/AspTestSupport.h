// Helpers for the ASP unit tests: programs written in the numeric format
// as strings, atoms named by their input numbers, and stepping the search
// by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "asp/AspSolver.h"
#include "support/LayerAccess.h"
#include "support/TextStream.h"

namespace asptest {

using cdcl::ClauseRef;
using cdcl::Literal;
using cdcl::Variable;
using tessar::AspSolver;

// A program text as an open gzip stream.
using ProgramStream = testsupport::TextStream;

// Reads the rule section only (no closing pass, no completion), so that
// the rules and tables of reading can be inspected.
inline std::unique_ptr<AspSolver> readRules(const std::string& ruleSection) {
  auto s = std::make_unique<AspSolver>();
  ProgramStream input(ruleSection + "\n0\n0\n");
  tessar::InputBuffer in(input.stream);
  s->readRuleSection(in);
  return s;
}

// The whole parse: rules, symbol table, closing pass, completion.
inline std::unique_ptr<AspSolver> parseProgram(const std::string& ruleSection, const std::string& symbols = "") {
  auto s = std::make_unique<AspSolver>();
  ProgramStream input(ruleSection + "\n0\n" + symbols + "\n0\n");
  s->parse(input.stream);
  return s;
}

inline Variable var(const AspSolver& s, int atom) { return aspState(s).atomVariables[atom]; }
inline Literal pos(const AspSolver& s, int atom) { return cdcl::positiveLiteral(var(s, atom)); }
inline Literal neg(const AspSolver& s, int atom) { return cdcl::negativeLiteral(var(s, atom)); }
inline bool isTrueAtom(const AspSolver& s, int atom) { return s.isTrue(pos(s, atom)); }
inline bool isFalseAtom(const AspSolver& s, int atom) { return s.isFalse(pos(s, atom)); }
inline bool isOpenAtom(const AspSolver& s, int atom) { return s.isUnassigned(pos(s, atom)); }

// Clause and program propagation until neither has anything new, as the
// search loop runs them; the first conflict or noClause.
inline ClauseRef propagateAll(AspSolver& s) {
  for (;;) {
    ClauseRef conflict = s.propagate();
    if (conflict == cdcl::noClause) conflict = s.propagateExtra();
    if (conflict != cdcl::noClause) return conflict;
    if (engineState(s).propagationHead == engineState(s).trail.size()) return cdcl::noClause;
  }
}

// Opens a decision level with the literal and propagates.
inline ClauseRef decide(AspSolver& s, Literal l) {
  s.openDecisionLevel();
  s.enqueue(l);
  return propagateAll(s);
}

inline void backtrack(AspSolver& s, int level) {
  s.backtrackTo(level);
  s.onBacktrack();
}

// The input clauses of the engine as sorted literal lists.
inline std::vector<std::vector<Literal>> inputClauses(AspSolver& s) {
  std::vector<std::vector<Literal>> out;
  for (ClauseRef ref : engineState(s).clauses) {
    const cdcl::Clause& c = engineState(s).arena[ref];
    std::vector<Literal> literals(c.literals(), c.literals() + c.size);
    std::sort(literals.begin(), literals.end());
    out.push_back(literals);
  }
  return out;
}

inline bool hasClause(AspSolver& s, std::vector<Literal> clause) {
  std::sort(clause.begin(), clause.end());
  for (const auto& c : inputClauses(s))
    if (c == clause) return true;
  return false;
}

}  // namespace asptest
