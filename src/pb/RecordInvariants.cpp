// Consistency of the records' counters, for assertions in Debug builds and
// for the unit tests. Walks every record: called at a propagation fixpoint
// only, and compiled out of Release builds' assertions.
#include <cstdint>

#include "pb/PseudoBooleanSolver.h"

namespace tessar {

// A literal counts as falsified while it is false and its variable has been
// processed. Each record's slack matches its falsified list; the entries
// still counted form a prefix of that list (backtracking leaves the undone
// ones as a suffix) and are exactly the record's false literals; no record
// is violated, and every literal that the slack cannot afford to lose is
// true. For a weighted record that holds up to scanIndex only: the scan
// index passes literals that are false before they are processed, and one
// that a backjump then frees again is not implied by this record until the
// index comes back above it (a conflict is still found when it turns false).
bool PseudoBooleanSolver::recordsAreConsistent() const {
  auto counted = [this](Literal l) { return pbProcessed[cdcl::variableOf(l)] && isFalse(l); };

  for (const CardinalityConstraint* r : cardinalityConstraints) {
    const Vector<Literal>& falsified = r->falsified;
    if (r->slack != r->literals.size() - r->bound - falsified.size()) return false;
    int prefix = 0;
    while (prefix < falsified.size() && counted(falsified[prefix])) prefix++;
    for (int i = prefix; i < falsified.size(); i++)
      if (counted(falsified[i])) return false;
    int falseLiterals = 0;
    for (Literal l : r->literals)
      if (isFalse(l)) falseLiterals++;
    if (prefix != falseLiterals) return false;
    const int slack = r->literals.size() - r->bound - falseLiterals;
    if (slack < 0) return false;
    if (slack == 0)
      for (Literal l : r->literals)
        if (isUnassigned(l)) return false;
  }

  for (const WeightedConstraint* r : weightedConstraints) {
    const Vector<int32_t>& falsified = r->falsifiedPositions;
    int64_t sum = 0, falsifiedSum = 0, falseSum = 0;
    for (int i = 0; i < r->literals.size(); i++) {
      sum += r->coefficients[i];
      if (isFalse(r->literals[i])) falseSum += r->coefficients[i];
    }
    for (int32_t i : falsified) falsifiedSum += r->coefficients[i];
    if (r->slack != sum - r->bound - falsifiedSum) return false;
    int prefix = 0;
    int64_t prefixSum = 0;
    while (prefix < falsified.size() && counted(r->literals[falsified[prefix]]))
      prefixSum += r->coefficients[falsified[prefix++]];
    for (int i = prefix; i < falsified.size(); i++)
      if (counted(r->literals[falsified[i]])) return false;
    if (prefixSum != falseSum) return false;
    const int64_t slack = sum - r->bound - falseSum;
    if (slack < 0) return false;
    for (int i = 0; i <= r->scanIndex; i++)
      if (r->coefficients[i] > slack && isUnassigned(r->literals[i])) return false;
  }
  return true;
}

}  // namespace tessar
