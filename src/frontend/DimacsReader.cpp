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

// The largest variable number whose literal code 2 * (number - 1) + 1 still
// fits in 32 bits.
constexpr int64_t maxVariableNumber = (int64_t(INT32_MAX) - 1) / 2 + 1;

void matchHeader(InputBuffer& in) {
  for (const char* expected = "p cnf"; *expected != '\0'; expected++) {
    int c = in.current();
    // The end of the input shows as the byte 255.
    if (c != static_cast<unsigned char>(*expected)) parseError("Unexpected char: %c", c < 0 ? 255 : c);
    in.advance();
  }
}

}  // namespace

void SatSolver::parse(gzFile input) {
  InputBuffer in(input);
  int64_t declaredVariables = 0;
  int64_t declaredClauses = 0;
  int64_t clauseCount = 0;
  cdcl::Vector<Literal> literals;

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
      literals.clear();
      for (;;) {
        int64_t number = in.readInteger();
        if (number == 0) break;
        int64_t magnitude = number < 0 ? -number : number;
        if (magnitude > maxVariableNumber)
          parseError("Variable number too large: %lld (at most %lld)", static_cast<long long>(number),
                     static_cast<long long>(maxVariableNumber));
        Variable v = Variable(magnitude - 1);
        while (variableCount() <= v) addVariable();
        if (literals.size() == cdcl::Clause::maxSize)
          parseError("Clause too long: more than %d literals", cdcl::Clause::maxSize);
        literals.push(cdcl::makeLiteral(v, number < 0));
      }
      literals.copyTo(scratchClause);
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
