// The one family: a core of n soft literals is relaxed by a single
// constraint over all of them and n - 1 output variables, at least n - 1 of
// the literals true, so every false soft literal beyond the first falsifies
// one output. The outputs are ordered by binary clauses so that the false
// ones form a prefix. Members differ in the constraint kind (at-least,
// exactly, or the same at-least as a weighted record) and in which polarity
// of the outputs is soft.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

namespace {

enum class OneConstraint { atLeast, exactly, weighted };

// Shared body of the one family. `negativeOutputs` makes the outputs soft
// through their negative literals.
void relaxWithOneConstraint(MaxSatSolver& solver, Vector<Literal>& core, int64_t w, bool negativeOutputs, OneConstraint kind) {
  // The soft literals in reverse core order, then the negated outputs.
  Vector<Literal> literals;
  solver.takeCoreLiterals(core, literals, INT64_MAX, w);
  int bound = literals.size() - 1;
  solver.addOrderedOutputs(literals, bound, w, negativeOutputs, false);
  switch (kind) {
    case OneConstraint::atLeast:
    case OneConstraint::exactly: {
      CardinalityConstraint constraint;
      literals.moveTo(constraint.literals);
      constraint.bound = bound;
      if (kind == OneConstraint::atLeast)
        solver.addAtLeast(constraint);
      else
        solver.addExactly(constraint);
      break;
    }
    case OneConstraint::weighted: {
      WeightedConstraint constraint;
      constraint.coefficients.growTo(literals.size(), 1);
      literals.moveTo(constraint.literals);
      constraint.bound = bound;
      solver.addWeighted(constraint);
      break;
    }
  }
}

}  // namespace

void MaxSatSolver::coreOne(Vector<Literal>& core, int64_t w) {
  relaxWithOneConstraint(*this, core, w, false, OneConstraint::atLeast);
}
void MaxSatSolver::coreOne2(Vector<Literal>& core, int64_t w) {
  relaxWithOneConstraint(*this, core, w, false, OneConstraint::exactly);
}
void MaxSatSolver::coreOneNeg(Vector<Literal>& core, int64_t w) {
  relaxWithOneConstraint(*this, core, w, true, OneConstraint::atLeast);
}
void MaxSatSolver::coreOneWc(Vector<Literal>& core, int64_t w) {
  relaxWithOneConstraint(*this, core, w, false, OneConstraint::weighted);
}
void MaxSatSolver::coreOneNegWc(Vector<Literal>& core, int64_t w) {
  relaxWithOneConstraint(*this, core, w, true, OneConstraint::weighted);
}

}  // namespace tessar
