// DIMACS CNF: "c" comment lines, "p cnf VARIABLES CLAUSES" header lines
// (a later one overrides an earlier one), and clauses as signed variable
// numbers ended by 0. Variables are created on first mention; the header
// counts are only compared with what was read.
#include <cstdint>
#include <cstdio>

#include "frontend/ClauseLiterals.h"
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

}  // namespace

void SatSolver::parse(gzFile input) {
  InputBuffer in(input, InputBuffer::Ending::atStreamEnd);
  int64_t declaredVariables = 0;
  int64_t declaredClauses = 0;
  int64_t clauseCount = 0;
  ClauseLiterals clause(cdcl::Clause::maxSize);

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
        clause.add(cdcl::makeLiteral(v, number < 0));
      }
      // The engine would drop a tautology as well.
      if (clause.isTautology()) continue;
      addClauseVector(clause.list());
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
