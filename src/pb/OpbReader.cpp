// The OPB subset: "*" comment lines and constraints of terms
// "COEFFICIENT xVARIABLE", a relation ">=" or "=", an integer bound and a
// semicolon. Variables are created on first mention. No objective line, no
// negated literals, no "<=".
#include <cstdint>

#include "frontend/InputBuffer.h"
#include "pb/PseudoBooleanSolver.h"

namespace tessar {

namespace {

// The current byte must be `expected`; it is consumed.
void expect(InputBuffer& in, int expected) {
  if (in.current() != expected) unexpectedChar(in.current());
  in.advance();
}

}  // namespace

void PseudoBooleanSolver::parse(gzFile input) {
  InputBuffer in(input, InputBuffer::Ending::atStreamEnd);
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
      checkedVariableNumber(number, "x");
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
