// Explanations of the records' implications and conflicts for conflict
// analysis and final-conflict extraction. No clause is built: the reason of
// a literal implied by a record is the prefix of the record's falsified
// list that was counted when the implication was made (all of it false
// before the implied literal), and a conflict is the conflicting literal
// with the whole current list.
#include "pb/PseudoBooleanSolver.h"

namespace tessar {

bool PseudoBooleanSolver::explainLiteral(Literal p, Vector<Literal>& learnt, Vector<Literal>& selectors,
                                         int& pathCount) {
  // Called for every literal analysis takes from the trail: without records
  // no literal has a record as its reason.
  if (!hasRecords()) return false;
  const Variable v = cdcl::variableOf(p);
  if (const CardinalityConstraint* r = cardinalityReason[v]) {
    for (int i = reasonLength[v] - 1; i >= 0; i--)
      analyzeReasonLiteral(r->falsified[i], learnt, selectors, pathCount);
    return true;
  }
  if (const WeightedConstraint* r = weightedReason[v]) {
    for (int i = reasonLength[v] - 1; i >= 0; i--)
      analyzeReasonLiteral(r->literals[r->falsifiedPositions[i]], learnt, selectors, pathCount);
    return true;
  }
  return false;
}

bool PseudoBooleanSolver::explainFinal(Literal p, Vector<Literal>&) {
  const Variable v = cdcl::variableOf(p);
  if (const CardinalityConstraint* r = cardinalityReason[v]) {
    for (int i = 0; i < reasonLength[v]; i++) {
      const Variable u = cdcl::variableOf(r->falsified[i]);
      if (levelOf(u) > 0) markForAnalysis(u);
    }
    return true;
  }
  if (const WeightedConstraint* r = weightedReason[v]) {
    for (int i = 0; i < reasonLength[v]; i++) {
      const Variable u = cdcl::variableOf(r->literals[r->falsifiedPositions[i]]);
      if (levelOf(u) > 0) markForAnalysis(u);
    }
    return true;
  }
  return false;
}

// The conflicting literal is always of the current decision level (the
// records see only literals processed at that level beyond those counted
// before), so the engine's per-literal step treats it like the others.
bool PseudoBooleanSolver::explainConflict(Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) {
  if (CardinalityConstraint* r = conflictCardinality) {
    conflictCardinality = nullptr;
    analyzeReasonLiteral(conflictLiteral, learnt, selectors, pathCount);
    for (int i = r->falsified.size() - 1; i >= 0; i--)
      analyzeReasonLiteral(r->falsified[i], learnt, selectors, pathCount);
    return true;
  }
  if (WeightedConstraint* r = conflictWeighted) {
    conflictWeighted = nullptr;
    analyzeReasonLiteral(conflictLiteral, learnt, selectors, pathCount);
    for (int i = r->falsifiedPositions.size() - 1; i >= 0; i--)
      analyzeReasonLiteral(r->literals[r->falsifiedPositions[i]], learnt, selectors, pathCount);
    return true;
  }
  return false;
}

}  // namespace tessar
