// The OPB subset: "*" comment lines and constraints of terms
// "COEFFICIENT xVARIABLE", a relation ">=" or "=", an integer bound and a
// semicolon. Variables are created on first mention. No objective line, no
// negated literals, no "<=".
#include <cstdint>

#include "frontend/InputBuffer.h"
#include "pb/PseudoBooleanSolver.h"

namespace tessar {

namespace {

// The largest variable number whose literal codes still fit in 32 bits.
constexpr int64_t maxVariableNumber = (int64_t(INT32_MAX) - 1) / 2 + 1;

// The current byte must be `expected`; it is consumed.
void expect(InputBuffer& in, int expected) {
  int c = in.current();
  // The end of the input shows as the byte 255.
  if (c != expected) parseError("Unexpected char: %c", c < 0 ? 255 : c);
  in.advance();
}

}  // namespace

void PseudoBooleanSolver::parse(gzFile input) {
  InputBuffer in(input);
  WeightedConstraint constraint;

  for (;;) {
    in.skipWhitespace();
    int c = in.current();
    if (c < 0) break;
    if (c == '*') {
      in.skipLine();
      continue;
    }

    constraint.literals.clear();
    constraint.coefficients.clear();
    constraint.bound = 0;
    bool equality;
    for (;;) {
      c = in.current();
      if (c == '>') {
        in.advance();
        expect(in, '=');
        equality = false;
        break;
      }
      if (c == '=') {
        in.advance();
        equality = true;
        break;
      }
      constraint.coefficients.push(in.readInteger());
      in.skipWhitespace();
      expect(in, 'x');
      const int32_t number = in.readInteger();
      if (number < 1) parseError("Variable with non-positive index: x%d", number);
      if (number > maxVariableNumber)
        parseError("Variable number too large: x%d (at most %lld)", number,
                   static_cast<long long>(maxVariableNumber));
      while (variableCount() < number) addVariable();
      constraint.literals.push(cdcl::positiveLiteral(number - 1));
      in.skipWhitespace();
    }
    in.skipWhitespace();
    constraint.bound = in.readInteger();
    in.skipWhitespace();
    expect(in, ';');

    if (equality)
      addEquality(constraint);
    else
      addWeighted(constraint);
    // Catch up with what the new constraint put on the trail. A conflict
    // here is at level 0: the problem is unsatisfiable (the literal that
    // caused it counts as processed, so it would not be found again).
    if (consistent && propagateExtra() != cdcl::noClause) consistent = false;
  }

  inputVariableCount = variableCount();
}

}  // namespace tessar
