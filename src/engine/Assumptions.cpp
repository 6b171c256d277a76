// Solving under assumptions: the final conflict (the failed assumptions),
// the default explanation hooks, and the engine's own solve driver.
#include "engine/Solver.h"

namespace cdcl {

// Walks the trail backwards from the failed assumption's negation p,
// expanding reasons, and collects the negations of the assumption decisions
// it reaches. p comes first, the rest in decreasing trail order.
void Solver::extractFinalConflict(Literal p, Vector<Literal>& out) {
  out.clear();
  out.push(p);
  if (decisionLevel() == 0) return;

  analysisMark[variableOf(p)] = 1;
  for (int i = trail.size() - 1; i >= trailLimits[0]; i--) {
    const Literal l = trail[i];
    const Variable v = variableOf(l);
    if (!analysisMark[v]) continue;
    if (!explainFinal(l, out)) {
      const ClauseRef reason = reasonOf(v);
      if (reason == noClause) {
        out.push(negate(l));
      } else {
        const Clause& c = arena[reason];
        for (int k = c.size == 2 ? 0 : 1; k < int(c.size); k++)
          if (levelOf(variableOf(c[k])) > 0) analysisMark[variableOf(c[k])] = 1;
      }
    }
    analysisMark[v] = 0;
  }
  analysisMark[variableOf(p)] = 0;
}

bool Solver::explainLiteral(Literal, Vector<Literal>&, Vector<Literal>&, int&) { return false; }

bool Solver::explainFinal(Literal, Vector<Literal>&) { return true; }

bool Solver::explainConflict(Vector<Literal>&, Vector<Literal>&, int&) { return false; }

// Not used by the front ends, which drive frontEndSearch through their own
// run loop; kept as a plain driver of the same search over the current
// clause set and assumptions.
TruthValue Solver::solveInternal(bool, bool) {
  finalConflict.clear();
  backtrackTo(0);
  onBacktrack();
  solveCalls++;
  if (!consistent) return valueFalse;

  TruthValue status = valueUndefined;
  while (isUndefined(status)) {
    status = frontEndSearch();
    if (interruptRequested.isSet() || budgetReached()) break;
  }
  if (status == valueFalse && finalConflict.empty()) consistent = false;
  if (status == valueTrue) {
    model.clear();
    model.growTo(variableCount());
    for (Variable v = 0; v < variableCount(); v++) model[v] = values[v];
  }
  return status;
}

}  // namespace cdcl
