// Search settings chosen by the shape of the input. On unweighted MAX-2-SAT
// (max-cut is the common case) every core is an odd cycle of constraints
// over the soft clauses' relaxation variables: cores are found quickly and
// barely shrink, so the probes that shrink and exhaust them cost more than
// they save, a disjoint phase postpones the many cores that overlap, and
// keeping the relaxation variables out of the learnt clauses' LBD misjudges
// clauses that consist mostly of them. Exclusive groups of soft literals are
// looked for only when every soft clause is a unit: the soft literals are
// then the input's own, whose probes find the exclusions, while a
// relaxation variable made true propagates nothing.
#include "maxsat/MaxSatSolver.h"
#include "options/OptionTable.h"

namespace tessar {

// Called before the clause is counted in softClauseCount.
void MaxSatSolver::noteSoftClauseShape(int size, int64_t weight) {
  if (softClauseCount == 0) firstSoftWeight = weight;
  if (size != 2) softClausesBinary = false;
  if (weight != firstSoftWeight) softWeightsEqual = false;
}

bool MaxSatSolver::inputIsUnweightedMax2Sat() const {
  return hardClauseCount == 0 && softClauseCount > 0 && softClausesBinary && softWeightsEqual;
}

void MaxSatSolver::applyShapeSettings() {
  if (!inputIsUnweightedMax2Sat()) return;
  namespace options = cdcl::options;
  if (!options::maxsatTrim.given) trimCores = false;
  if (!options::maxsatMinimizeBudget.given) minimizeBudgetCap = 0;
  if (!options::maxsatExhaust.given) exhaustConflicts = 0;
  if (!options::maxsatDisjointCores.given) disjointCorePolicy = 0;
  if (!options::maxsatSelectors.given) relaxationSelectors = false;
}

// Under the choice long, every budget is strict when the soft clauses
// average more than two literals and there are hard clauses.
void MaxSatSolver::settleStrictBudgetsByShape() {
  if (strictBudgetChoice != kStrictLong) return;
  if (softClauseLiterals > 2 * softClauseCount && hardClauseCount > 0)
    strictMinimizeBudget = budgetEndsPeriod = true;
}

void MaxSatSolver::settleExclusiveGroupsByShape() {
  if (exclusiveGroupsByShape && softClauseLiterals != softClauseCount) exclusiveGroupPercent = -1;
}

}  // namespace tessar
