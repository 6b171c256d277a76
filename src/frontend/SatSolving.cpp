// Solving runs of the SAT front end: the run loop over the search, the
// silent runs used by the layers above, and SAT mode's solve with model
// enumeration by blocking clauses over the decisions of each model.
#include <cstdint>

#include "frontend/SatSolver.h"
#include "stats/Statistics.h"

namespace tessar {

void SatSolver::runLoop() {
  if (!consistent) {
    solveStatus = cdcl::valueFalse;
  } else {
    solveStatus = cdcl::valueUndefined;
    for (;;) {
      solveStatus = frontEndSearch();
      if (statisticsOn()) statistics.progressPoint();
      if (interruptRequested.isSet()) break;
      if (conflictBudget >= 0 && int64_t(conflicts) >= conflictBudget) break;
      if (propagationBudget >= 0 && int64_t(propagations) >= propagationBudget) break;
      if (!cdcl::isUndefined(solveStatus)) break;
    }
  }
  // Unsatisfiable without any assumption to blame: the clause set itself.
  if (solveStatus == cdcl::valueFalse && finalConflict.empty()) consistent = false;
}

void SatSolver::resumeSolve() { runLoop(); }

void SatSolver::onProgressMark() {
  if (statisticsOn()) statistics.progressPoint();
}

TruthValue SatSolver::solveOnce() {
  finalConflict.clear();
  backtrackTo(0);
  onBacktrack();
  solveCalls++;
  runLoop();
  return solveStatus;
}

TruthValue SatSolver::solve(int wanted) {
  finalConflict.clear();
  backtrackTo(0);
  onBacktrack();
  solveCalls++;
  int64_t number = 1;
  TruthValue result = cdcl::valueFalse;
  for (;;) {
    runLoop();
    if (solveStatus == cdcl::valueFalse) {
      if (number == 1) printStatusLine();
      return result;
    }
    bool interrupted = cdcl::isUndefined(solveStatus);
    if (number == 1) {
      printStatusLine();
    } else if (interrupted) {
      // The trail of an interrupted run is no model; the models found so
      // far stand.
      return cdcl::valueTrue;
    }
    printModelNumber(number);
    storeModel();
    printModelLine();
    // Interrupted before the first model: the values shown are the current
    // trail, under the "INDETERMINATE" status line, and nothing was decided.
    if (interrupted) return cdcl::valueUndefined;
    if (number == wanted) return cdcl::valueTrue;
    number++;
    // Without a decision the model is the only one.
    if (decisionLevel() == 0) return cdcl::valueTrue;
    result = cdcl::valueTrue;
    blockCurrentModel();
  }
}

void SatSolver::storeModel() {
  int count = variableCount();
  model.growTo(count);
  for (Variable v = 0; v < count; v++) model[v] = values[v];
  completeModel();
}

void SatSolver::blockCurrentModel() {
  // The negated decisions, deepest first, so that literal 0 is the one that
  // becomes unit after the backjump and literal 1 is false at the new level.
  int levels = decisionLevel();
  // A model without decisions is the only one: blocking it is the empty
  // clause.
  if (levels == 0) {
    consistent = false;
    return;
  }
  cdcl::Vector<Literal> blocking(levels);
  for (int k = 1; k <= levels; k++) blocking[levels - k] = cdcl::negate(trail[trailLimits[k - 1]]);
  backtrackTo(levels - 1);
  onBacktrack();
  if (levels == 1) {
    enqueue(blocking[0]);
    return;
  }
  // Learnt with LBD 0 and activity 0: the clause database never drops it.
  ClauseRef ref = arena.allocate(blocking, true);
  cdcl::Clause& clause = arena[ref];
  clause.lbd = 0;
  clause.activity() = 0;
  clause.nonSelectorCount = uint32_t(levels) & ((1u << 19) - 1);
  learntClauses.push(ref);
  watchClause(ref);
  enqueue(blocking[0], ref);
}

}  // namespace tessar
