// DIMACS CNF: "c" comment lines, "p cnf VARIABLES CLAUSES" header lines
// (a later one overrides an earlier one), and clauses as signed variable
// numbers ended by 0. Variables are created on first mention; the header
// counts are only compared with what was read.
#include <cstdint>
#include <cstdio>

#include "frontend/InputBuffer.h"
#include "frontend/SatSolver.h"

namespace tessar {

namespace {

void matchHeader(InputBuffer& in) {
  for (const char* expected = "p cnf"; *expected != '\0'; expected++) {
    if (in.current() != static_cast<unsigned char>(*expected)) unexpectedChar(in.current());
    in.advance();
  }
}

// The literals of one clause in input order. Repeated literals do not count
// towards the clause size limit (the engine drops them anyway): once the
// limit is reached, the literals are marked and repeats are left out from
// then on; a literal whose complement is present makes the clause a
// tautology, which is dropped as the engine would drop it.
class ClauseLiterals {
 public:
  void clear() {
    if (marking)
      for (Literal l : literals) seen[l] = 0;
    marking = false;
    tautology = false;
    literals.clear();
  }

  void add(Literal l, int variableCount) {
    if (tautology) return;
    if (!marking && literals.size() == cdcl::Clause::maxSize) startMarking(variableCount);
    if (marking) {
      seen.growTo(2 * variableCount, 0);
      if (seen[l]) return;
      if (seen[cdcl::negate(l)]) {
        tautology = true;
        return;
      }
      checkClauseRoom(literals.size(), cdcl::Clause::maxSize);
      seen[l] = 1;
    }
    literals.push(l);
  }

  bool isTautology() const { return tautology; }
  cdcl::Vector<Literal>& list() { return literals; }

 private:
  void startMarking(int variableCount) {
    marking = true;
    seen.growTo(2 * variableCount, 0);
    int kept = 0;
    for (int i = 0; i < literals.size(); i++) {
      Literal l = literals[i];
      if (seen[l]) continue;
      if (seen[cdcl::negate(l)]) tautology = true;
      seen[l] = 1;
      literals[kept++] = l;
    }
    literals.truncate(kept);
  }

  cdcl::Vector<Literal> literals;
  cdcl::Vector<uint8_t> seen;  // by literal, while marking
  bool marking = false;
  bool tautology = false;
};

}  // namespace

void SatSolver::parse(gzFile input) {
  InputBuffer in(input);
  int64_t declaredVariables = 0;
  int64_t declaredClauses = 0;
  int64_t clauseCount = 0;
  ClauseLiterals clause;

  for (;;) {
    in.skipWhitespace();
    int c = in.current();
    if (c < 0) break;
    if (c == 'p') {
      matchHeader(in);
      declaredVariables = in.readInteger();
      declaredClauses = in.readInteger();
    } else if (c == 'c') {
      in.skipLine();
    } else {
      clauseCount++;
      clause.clear();
      for (;;) {
        int64_t number = in.readInteger();
        if (number == 0) break;
        Variable v = Variable(checkedVariableNumber(number) - 1);
        while (variableCount() <= v) addVariable();
        clause.add(cdcl::makeLiteral(v, number < 0), variableCount());
      }
      if (clause.isTautology()) continue;
      clause.list().copyTo(scratchClause);
      addClauseVector(scratchClause);
    }
  }

  if (declaredVariables != variableCount())
    std::fputs("WARNING! DIMACS header mismatch: wrong number of variables.\n", stderr);
  if (clauseCount != declaredClauses)
    std::fputs("WARNING! DIMACS header mismatch: wrong number of clauses.\n", stderr);
  std::fflush(stderr);
  inputVariableCount = variableCount();
}

}  // namespace tessar
