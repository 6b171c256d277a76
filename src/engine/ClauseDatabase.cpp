// The learnt clause database: periodic halving by LBD and activity,
// removal of clauses satisfied at level 0, clause deletion, and compaction
// of the arena once enough of it is wasted.
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "engine/ArenaMemory.h"
#include "engine/Solver.h"
#include "engine/Sort.h"

namespace cdcl {

void Solver::reduceLearnts() {
  reductions++;

  // Best candidates for deletion first: clauses of more than two literals
  // before two-literal ones, then higher LBD, then lower activity.
  ClauseArena& clauseArena = arena;
  sortWith(learntClauses.begin(), learntClauses.size(), [&clauseArena](ClauseRef x, ClauseRef y) {
    const Clause& a = clauseArena[x];
    const Clause& b = clauseArena[y];
    if (a.size > 2 && b.size == 2) return true;
    if (b.size > 2 && a.size == 2) return false;
    if (a.size == 2 && b.size == 2) return false;
    if (a.lbd > b.lbd) return true;
    if (a.lbd < b.lbd) return false;
    return a.activity() < b.activity();
  });
  if (learntClauses.empty()) return;

  // Many good clauses: wait longer before the next reduction (saturating,
  // so that large option values cannot overflow the interval).
  auto widenInterval = [this] {
    reduceInterval = int32_t(std::min<int64_t>(int64_t(reduceInterval) + specialIncReduceDB, INT32_MAX));
  };
  int limit = learntClauses.size() / 2;
  if (arena[learntClauses[limit]].lbd <= 3) widenInterval();
  if (arena[learntClauses.last()].lbd <= 5) widenInterval();

  int kept = 0;
  for (int i = 0; i < learntClauses.size(); i++) {
    const ClauseRef ref = learntClauses[i];
    Clause& c = arena[ref];
    if (c.lbd > 2 && c.size > 2 && c.deletable && !isLocked(c) && i < limit) {
      deleteClause(ref, c.singleWatched);
      removedLearnts++;
    } else {
      // A protected clause lets another one go in its place, and is
      // protected for this one reduction only.
      if (!c.deletable) limit++;
      c.deletable = 1;
      learntClauses[kept++] = ref;
    }
  }
  learntClauses.truncate(kept);
  compactIfWasteful();
  assert(trailIsConsistent() && watchesAreConsistent());
}

bool Solver::isLocked(const Clause& c) const {
  const ClauseRef ref = arena.reference(c);
  if (c.size == 2)
    return (isTrue(c[0]) && reasonOf(variableOf(c[0])) == ref) ||
           (isTrue(c[1]) && reasonOf(variableOf(c[1])) == ref);
  return c.size > 0 && isTrue(c[0]) && reasonOf(variableOf(c[0])) == ref;
}

void Solver::deleteClause(ClauseRef ref, bool singleWatched) {
  Clause& c = arena[ref];
  if (c.isDeleted()) return;  // already deleted: never release words twice
  if (singleWatched)
    unwatchClauseSingle(ref, false);
  else
    unwatchClause(ref, false);
  if (isLocked(c)) {
    const Variable v = (c.size == 2 && !(isTrue(c[0]) && reasonOf(variableOf(c[0])) == ref))
                           ? variableOf(c[1])
                           : variableOf(c[0]);
    reasonAndLevel[v].reason = noClause;
  }
  c.markDeleted();
  arena.release(ref);
}

bool Solver::simplifyRoot() {
  if (!consistent) return false;
  if (propagate() != noClause) {
    consistent = false;
    return false;
  }
  if (trail.size() == lastSimplifyTrailSize || rootSimplifyBudget > 0) return true;

  dropSatisfiedClauses(learntClauses);
  dropSatisfiedClauses(singleWatchedClauses);
  if (removeSatisfiedInputs) dropSatisfiedClauses(clauses);
  compactIfWasteful();
  rebuildDecisionHeap();

  lastSimplifyTrailSize = trail.size();
  rootSimplifyBudget = int64_t(inputLiteralCount + learntLiteralCount);
  return true;
}

void Solver::dropSatisfiedClauses(Vector<ClauseRef>& list) {
  attachPendingClauses();  // the list may be the input clauses
  int kept = 0;
  for (int i = 0; i < list.size(); i++) {
    const ClauseRef ref = list[i];
    Clause& c = arena[ref];
    bool satisfied = false;
    if (incrementalMode) {
      satisfied = isTrue(c[0]) || (c.size > 1 && isTrue(c[1]));
    } else {
      for (int k = 0; k < int(c.size); k++)
        if (isTrue(c[k])) {
          satisfied = true;
          break;
        }
    }
    if (satisfied)
      deleteClause(ref, c.singleWatched);
    else
      list[kept++] = ref;
  }
  list.truncate(kept);
  if (&list == &clauses) attachedInputCount = clauses.size();
}

void Solver::compactIfWasteful() {
  if (double(arena.wasted) > double(arena.size) * garbageFraction) collectGarbage();
}

void Solver::collectGarbage() {
  trimWatchLists();
  ClauseArena target;
  target.startPlanning(arena.size - arena.wasted);
  Solver::relocateReferences(target);
  target.finishCompaction(arena);
  arena.moveFrom(target);
}

void Solver::relocateReferences(ClauseArena& target) {
  attachPendingClauses();  // clauses move in the order the watch lists name them
  longWatches.purgeDirty(arena);
  binaryWatches.purgeDirty(arena);
  singleWatches.purgeDirty(arena);

  for (Variable v = 0; v < variableCount(); v++) {
    for (int sign = 0; sign < 2; sign++) {
      const Literal l = makeLiteral(v, sign != 0);
      WatchFamily* families[3] = {&longWatches, &binaryWatches, &singleWatches};
      for (WatchFamily* family : families) {
        if (l >= family->literalCount()) continue;  // the single-watch lists are made on first use
        WatchList& list = family->watchList(l);
        for (int k = 0; k < list.size(); k++) arena.relocate(list[k].ref, target);
      }
    }
  }

  // Reasons of current assignments move with their clauses. Any other
  // reason can only belong to a level-0 literal whose clause is no longer
  // kept as its reason; it is dropped rather than left dangling.
  for (int i = 0; i < trail.size(); i++) {
    const Variable v = variableOf(trail[i]);
    ClauseRef& reason = reasonAndLevel[v].reason;
    if (reason == noClause) continue;
    const Clause& c = arena[reason];
    if (c.relocated || isLocked(c))
      arena.relocate(reason, target);
    else
      reason = noClause;
  }

  for (int i = 0; i < learntClauses.size(); i++) arena.relocate(learntClauses[i], target);
  for (int i = 0; i < clauses.size(); i++) arena.relocate(clauses[i], target);
  for (int i = 0; i < singleWatchedClauses.size(); i++) arena.relocate(singleWatchedClauses[i], target);
}

void Solver::discardStorageBeforeExit() {
  discardArenaMemory(arena.memory, size_t(arena.capacity) * sizeof(uint32_t));
  longWatches.discardBeforeExit();
  binaryWatches.discardBeforeExit();
  singleWatches.discardBeforeExit();
}

void Solver::rebuildDecisionHeap() {
  Vector<Variable> candidates;
  for (Variable v = 0; v < variableCount(); v++)
    if (isDecisionVariable[v] && isUndefined(values[v])) candidates.push(v);
  decisionHeap.build(candidates, decisionOrder());
}

}  // namespace cdcl
