// The pseudo-Boolean front end's life cycle: its per-variable tables, which
// follow every variable creation, the records it owns, and the hand-over to
// the preprocessor, which must not eliminate a variable a record reads.
#include "pb/PseudoBooleanSolver.h"

namespace tessar {

PseudoBooleanSolver::PseudoBooleanSolver() {}

PseudoBooleanSolver::~PseudoBooleanSolver() {
  for (CardinalityConstraint* c : cardinalityConstraints) delete c;
  for (WeightedConstraint* w : weightedConstraints) delete w;
}

void PseudoBooleanSolver::addVariable() {
  SatSolver::addVariable();
  // Grown to the engine's count rather than by one entry, so the tables
  // stay in step whatever created the variables before.
  const int variables = variableCount();
  cardinalityOccurrences.growTo(2 * variables);
  weightedOccurrences.growTo(2 * variables);
  weightedPositions.growTo(2 * variables);
  termPosition.growTo(2 * variables, -1);
  cardinalityReason.growTo(variables, nullptr);
  weightedReason.growTo(variables, nullptr);
  reasonLength.growTo(variables, 0);
  pbProcessed.growTo(variables, 0);
}

void PseudoBooleanSolver::freezeRecordVariables() {
  for (const CardinalityConstraint* c : cardinalityConstraints)
    for (Literal l : c->literals) freezeVariable(cdcl::variableOf(l), true);
  for (const WeightedConstraint* w : weightedConstraints)
    for (Literal l : w->literals) freezeVariable(cdcl::variableOf(l), true);
}

// A variable that occurs only in records would otherwise be eliminated as
// unused, and model completion would overwrite the value the records chose.
bool PseudoBooleanSolver::eliminate(bool turnOff) {
  freezeRecordVariables();
  return SatSolver::eliminate(turnOff);
}

}  // namespace tessar
