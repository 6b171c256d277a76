// Relaxation variables shared by clashing soft clauses. Two soft clauses
// that contain complementary literals are never false together, so when
// they weigh the same, "one of them false" costs exactly what the two cost
// apart: one relaxation variable of that weight serves both.
//
// xor pairs only (a or b) with (not a or not b), together "a differs from
// b": max-cut gives every edge such a pair, and shared, each edge is one
// soft literal, so that a core over an odd cycle has one literal per edge
// instead of two. clash pairs any two clauses of one weight with a
// complementary literal: each new soft clause takes the first unpaired
// earlier one that holds the negation of one of its literals.
#include "maxsat/MaxSatSolver.h"

#include <utility>

namespace tessar {

namespace {

uint64_t literalKey(Literal l) { return uint64_t(uint32_t(l)); }

uint64_t binaryClauseKey(Literal a, Literal b) {
  if (a > b) std::swap(a, b);
  return uint64_t(uint32_t(a)) << 32 | uint32_t(b);
}

}  // namespace

Variable MaxSatSolver::takePairingCandidate(uint64_t key, int64_t weight) {
  auto entry = unpairedRelaxationOf.find(key);
  if (entry == unpairedRelaxationOf.end()) return -1;
  Vector<Variable>& candidates = entry->second;
  // Entries that were paired meanwhile under another key are dropped on the way.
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
  return found;
}

Variable MaxSatSolver::clashingPartner(const Vector<Literal>& clause, int64_t weight) {
  if (relaxationPairing == kPairXor)
    return clause.size() == 2 ? takePairingCandidate(binaryClauseKey(cdcl::negate(clause[0]), cdcl::negate(clause[1])), weight)
                              : -1;
  for (Literal l : clause) {
    Variable r = takePairingCandidate(literalKey(cdcl::negate(l)), weight);
    if (r >= 0) return r;
  }
  return -1;
}

void MaxSatSolver::offerForPairing(const Vector<Literal>& clause, Variable relaxation) {
  relaxationPaired.growTo(variableCount(), 0);
  if (relaxationPairing == kPairXor) {
    if (clause.size() == 2) unpairedRelaxationOf[binaryClauseKey(clause[0], clause[1])].push(relaxation);
    return;
  }
  for (Literal l : clause) unpairedRelaxationOf[literalKey(l)].push(relaxation);
}

void MaxSatSolver::forgetPairingCandidates() {
  std::unordered_map<uint64_t, Vector<Variable>>().swap(unpairedRelaxationOf);
  relaxationPaired.clear(true);
}

}  // namespace tessar
