// Core exhaustion for the oll strategy: a fresh totalizer often has more
// than one false input in every model (a clique in a vertex cover, a job
// that overlaps several others). Rather than wait for the main loop to meet
// each of its outputs in a core of its own, probe the soft output alone
// under a small conflict budget; while that is unsatisfiable, the output is
// paid into the lower bound and its weight moves one output up.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

TruthValue MaxSatSolver::solveWithinBudget(uint64_t budget) {
  // Like a minimisation probe, the solve leaves the restart rule's global
  // average as it was.
  setConflictBudget(int64_t(budget));
  TruthValue result = solveWithFreshRestartAverages([this] { return SatSolver::solveOnce(); });
  clearBudgets();
  return result;
}

void MaxSatSolver::exhaustTotalizer(int32_t root) {
  if (root < 0 || exhaustConflicts <= 0) return;
  for (;;) {
    const Vector<Literal>& outputs = totalizerNodes[root].outputs;
    if (outputs.empty()) return;
    // The highest output created is the one that is soft now.
    Literal output = outputs.last();
    int64_t w = weights[cdcl::variableOf(output)];
    // Hardening settles it once the bounds leave no room.
    if (w == 0 || lowerBound + w >= upperBound) return;

    assumptions.clear();
    assumptions.push(cdcl::negate(output));
    TruthValue result = solveWithinBudget(uint64_t(exhaustConflicts));
    if (interruptRequested.isSet()) return;
    if (result == cdcl::valueTrue) updateUpperBound();
    backtrackToRoot();
    assumptions.clear();
    // An unsatisfiable hard part (empty final conflict) is left to the
    // driver's next solve.
    if (result != cdcl::valueFalse || finalConflict.empty()) return;

    addToLowerBound(w);
    lowerCoreWeight(output, w);
    reachTotalizerOutput(output, w);
  }
}

}  // namespace tessar
