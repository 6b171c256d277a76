// Backward subsumption and strengthening (self-subsuming resolution),
// asymmetric branching and the occurrence bookkeeping of clause removal.
//
// Every clause in the subsumption queue is used to remove the clauses it
// subsumes and to strengthen those it resolves with into a subset of
// themselves. Only the shortest occurrence list among the clause's
// variables is scanned, and the 32-bit literal signatures reject most
// candidate pairs before any literal is compared. Root-level units take
// part through rootUnitProbe, a one-literal clause that carries each new
// trail literal through the same procedure.
#include "simp/SimpSolver.h"

namespace cdcl {

namespace {

// The subsumption test of c against d: undefinedLiteral when c subsumes d,
// errorLiteral when there is no relation, otherwise the literal x of c whose
// negation can be removed from d (c and d resolve on x into d without -x).
Literal subsumptionTest(const Clause& c, const Clause& d) {
  if (d.size < c.size || (c.signature() & ~d.signature()) != 0) return errorLiteral;
  Literal recorded = undefinedLiteral;
  for (uint32_t i = 0; i < c.size; i++) {
    Literal x = c[i];
    uint32_t j = 0;
    for (; j < d.size; j++) {
      if (d[j] == x) break;
      if (recorded == undefinedLiteral && d[j] == negate(x)) {
        recorded = x;
        break;
      }
    }
    if (j == d.size) return errorLiteral;
  }
  return recorded;
}

}  // namespace

void SimpSolver::dropClause(ClauseRef ref) {
  if (preprocessingActive) {
    registerPendingClauses();
    const Clause& c = arena[ref];
    for (uint32_t i = 0; i < c.size; i++) {
      Literal l = c[i];
      Variable v = variableOf(l);
      literalOccurrenceCount[l]--;
      requeueForElimination(v);
      occurrences.flagForCleaning(v);
    }
  }
  deleteClause(ref, false);
}

void SimpSolver::requeueForElimination(Variable v) {
  if (!preprocessingActive) return;
  registerPendingClauses();
  if (eliminationQueue.contains(v))
    eliminationQueue.reposition(v, eliminationOrder());
  else if (!frozenFlags[v] && !eliminatedFlags[v] && isUndefined(values[v]))
    eliminationQueue.insert(v, eliminationOrder());
}

bool SimpSolver::shortenClause(ClauseRef ref, Literal l) {
  registerPendingClauses();
  subsumptionQueue.push(ref);
  Clause& c = arena[ref];
  int position = 0;
  while (c[position] != l) position++;
  // A root-level reason is never expanded, but it must not name a clause
  // that has lost the literal it implied.
  if (c.size > 2 && position == 0 && isLocked(c)) reasonAndLevel[variableOf(l)].reason = noClause;

  if (c.size == 2) {
    dropClause(ref);
    c.removeLiteralAt(position);
  } else {
    unwatchClause(ref, true);
    c.removeLiteralAt(position);
    watchClause(ref);

    Vector<ClauseRef>& list = occurrences[variableOf(l)];
    int k = 0;
    while (list[k] != ref) k++;
    for (; k + 1 < list.size(); k++) list[k] = list[k + 1];
    list.pop();
    literalOccurrenceCount[l]--;
    requeueForElimination(variableOf(l));
  }

  if (c.size == 1) {
    Literal unit = c[0];
    if (isFalse(unit)) return false;
    if (isUnassigned(unit)) enqueue(unit);
    return propagate() == noClause;
  }
  return true;
}

bool SimpSolver::subsumeBackward() {
  registerPendingClauses();
  while (!subsumptionQueue.empty() || rootTrailScanned < trail.size()) {
    // Abandoning subsumption loses nothing but simplification.
    if (interruptRequested.isSet()) {
      subsumptionQueue.clear();
      rootTrailScanned = trail.size();
      return true;
    }

    if (subsumptionQueue.empty()) {
      Clause& probe = arena[rootUnitProbe];
      probe[0] = trail[rootTrailScanned++];
      probe.signature() = probe.computeSignature();
      subsumptionQueue.push(rootUnitProbe);
    }

    ClauseRef cr = subsumptionQueue.peek();
    subsumptionQueue.pop();
    if (!arena[cr].isLive()) continue;

    // Lengths before cleaning: good enough to pick the list to scan.
    const Clause& c = arena[cr];
    Variable best = variableOf(c[0]);
    for (uint32_t i = 1; i < c.size; i++)
      if (occurrences[variableOf(c[i])].size() < occurrences[best].size()) best = variableOf(c[i]);

    Vector<ClauseRef>& candidates = occurrences.cleanList(best, arena);
    for (int j = 0; j < candidates.size() && arena[cr].isLive(); j++) {
      ClauseRef dr = candidates[j];
      if (dr == cr) continue;
      const Clause& d = arena[dr];
      if (!d.isLive()) continue;
      if (subsumptionSizeLimit != -1 && int64_t(d.size) >= subsumptionSizeLimit) continue;

      Literal x = subsumptionTest(arena[cr], d);
      if (x == undefinedLiteral) {
        dropClause(dr);
      } else if (x != errorLiteral) {
        if (!shortenClause(dr, negate(x))) return false;
        // d left this very list when it lost a literal on the scanned
        // variable: the next candidate now sits at position j.
        if (variableOf(x) == best) j--;
      }
    }
  }
  return true;
}

void SimpSolver::queueTouchedClauses() {
  registerPendingClauses();
  // The queued mark keeps a clause from being queued twice.
  for (int i = 0; i < subsumptionQueue.size(); i++) {
    Clause& c = arena[subsumptionQueue[i]];
    if (c.isLive()) c.markQueued();
  }

  for (Variable v = 0; v < touched.size(); v++) {
    if (!touched[v]) continue;
    const Vector<ClauseRef>& list = occurrences.cleanList(v, arena);
    for (int i = 0; i < list.size(); i++) {
      Clause& c = arena[list[i]];
      if (c.isLive()) {
        subsumptionQueue.push(list[i]);
        c.markQueued();
      }
    }
    touched[v] = 0;
  }

  for (int i = 0; i < subsumptionQueue.size(); i++) {
    Clause& c = arena[subsumptionQueue[i]];
    if (c.isQueued()) c.clearQueued();
  }
  touchedCount = 0;
}

bool SimpSolver::isImpliedByPropagation(const Vector<Literal>& literals) {
  // Root literals may still wait for clause propagation (the pseudo-Boolean
  // reader puts its implications on the trail between clauses). The probe
  // propagates them at level 1; the backtrack would count them as done.
  const int rootHead = propagationHead;
  openDecisionLevel();
  for (int i = 0; i < literals.size(); i++) {
    Literal l = literals[i];
    if (isTrue(l)) {
      backtrackTo(0);
      propagationHead = rootHead;
      return false;
    }
    if (isUnassigned(l)) enqueue(negate(l));
  }
  bool implied = propagate() != noClause;
  backtrackTo(0);
  propagationHead = rootHead;
  return implied;
}

bool SimpSolver::asymmetricBranchingOn(Variable v) {
  registerPendingClauses();
  const Vector<ClauseRef>& list = occurrences.cleanList(v, arena);
  if (!isUndefined(values[v]) || list.empty()) return true;

  // The length is re-read on every step: a shortened clause leaves the list
  // when it loses its literal on v.
  for (int i = 0; i < list.size(); i++) {
    ClauseRef cr = list[i];
    const Clause& c = arena[cr];
    if (!c.isLive()) continue;
    bool satisfied = false;
    for (uint32_t k = 0; k < c.size && !satisfied; k++) satisfied = isTrue(c[k]);
    if (satisfied) continue;

    // Assume every other literal false; a conflict proves the clause
    // without the candidate literal.
    openDecisionLevel();
    Literal candidate = undefinedLiteral;
    for (uint32_t k = 0; k < c.size; k++) {
      Literal y = c[k];
      if (variableOf(y) == v || isFalse(y))
        candidate = y;
      else
        enqueue(negate(y));
    }
    bool conflict = propagate() != noClause;
    backtrackTo(0);
    if (conflict && candidate != undefinedLiteral && !shortenClause(cr, candidate)) return false;
  }
  return subsumeBackward();
}

void SimpSolver::purgeRemovedClauses() {
  attachPendingClauses();  // the input clause list is compacted
  if (preprocessingActive) registerPendingClauses();
  occurrences.cleanAllFlagged(arena);
  int kept = 0;
  for (int i = 0; i < clauses.size(); i++)
    if (arena[clauses[i]].isLive()) clauses[kept++] = clauses[i];
  clauses.truncate(kept);
  attachedInputCount = kept;
}

}  // namespace cdcl
