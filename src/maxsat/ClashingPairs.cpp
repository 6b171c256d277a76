// Relaxation variables shared by clashing soft clauses. Two soft clauses
// that contain complementary literals are never false together, so when
// they weigh the same, "one of them false" costs exactly what the two cost
// apart: one relaxation variable of that weight serves both. Max-cut gives
// every edge such a pair, (u or v) and (not u or not v); shared, each edge
// is one soft literal, and a core over an odd cycle has one literal per
// edge instead of two.
//
// Pairs form while reading: each new soft clause takes the first unpaired
// earlier one of its weight that holds the negation of one of its literals.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

Variable MaxSatSolver::clashingPartner(const Vector<Literal>& clause, int64_t weight) {
  unpairedRelaxationOf.growTo(2 * variableCount());
  for (Literal l : clause) {
    Vector<Variable>& candidates = unpairedRelaxationOf[cdcl::negate(l)];
    // Entries that were paired meanwhile are dropped on the way.
    int kept = 0;
    Variable found = -1;
    for (int i = 0; i < candidates.size(); i++) {
      Variable r = candidates[i];
      if (relaxationPaired[r]) continue;
      if (found < 0 && weights[r] == weight) {
        found = r;
        relaxationPaired[r] = 1;
        continue;
      }
      candidates[kept++] = r;
    }
    candidates.truncate(kept);
    if (found >= 0) return found;
  }
  return -1;
}

void MaxSatSolver::offerForPairing(const Vector<Literal>& clause, Variable relaxation) {
  unpairedRelaxationOf.growTo(2 * variableCount());
  relaxationPaired.growTo(variableCount(), 0);
  for (Literal l : clause) unpairedRelaxationOf[l].push(relaxation);
}

void MaxSatSolver::forgetPairingCandidates() {
  unpairedRelaxationOf.clear(true);
  relaxationPaired.clear(true);
}

}  // namespace tessar
