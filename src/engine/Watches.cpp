// Lazy watch-list cleaning and clause attachment.
//
// Detaching a clause normally only marks the two lists dirty; the watchers
// of deleted clauses (state 1) are removed in bulk by purgeDirty, which runs
// before every propagation and before relocation. Strict detaching removes
// the watchers at once, for callers that change a clause and watch it again.
#include "engine/ArenaMemory.h"
#include "engine/Solver.h"
#include "engine/Watches.h"

namespace cdcl {

void WatchFamily::purgeDirtyLists(const ClauseArena& arena) {
  for (int k = 0; k < dirtyLiterals.size(); k++) {
    Literal l = dirtyLiterals[k];
    if (!dirty[l]) continue;
    WatchList& list = lists[l];
    WatchEntry* i = list.begin();
    WatchEntry* j = i;
    WatchEntry* end = list.end();
    for (; i != end; i++)
      if (!arena.clause(i->ref).isDeleted()) *j++ = *i;
    list.shrink(int(i - j));
    dirty[l] = 0;
  }
  dirtyLiterals.clear();
}

void WatchFamily::removeStrict(Literal l, ClauseRef ref) {
  WatchList& list = lists[l];
  int n = list.size();
  int k = 0;
  while (k < n && list[k].ref != ref) k++;
  if (k == n) return;
  for (; k + 1 < n; k++) list[k] = list[k + 1];
  list.pop();
}

void Solver::addWatches(const Clause& c, ClauseRef ref) {
  WatchFamily& family = c.size == 2 ? binaryWatches : longWatches;
  family.push(negate(c[0]), WatchEntry{ref, c[1]});
  family.push(negate(c[1]), WatchEntry{ref, c[0]});
}

void Solver::trimWatchLists() {
  attachPendingClauses();
  for (WatchFamily* family : {&longWatches, &binaryWatches, &singleWatches}) {
    family->purgeDirty(arena);
    family->trimSpareCapacity();
  }
  returnFreeHeapPages();
}

void Solver::watchClause(ClauseRef ref) {
  attachPendingClauses();
  Clause& c = arena[ref];
  addWatches(c, ref);
  if (c.isLearnt)
    learntLiteralCount += c.size;
  else
    inputLiteralCount += c.size;
}

void Solver::unwatchClause(ClauseRef ref, bool strict) {
  attachPendingClauses();
  Clause& c = arena[ref];
  WatchFamily& family = c.size == 2 ? binaryWatches : longWatches;
  if (strict) {
    family.removeStrict(negate(c[0]), ref);
    family.removeStrict(negate(c[1]), ref);
  } else {
    family.markDirty(negate(c[0]));
    family.markDirty(negate(c[1]));
  }
  if (c.isLearnt)
    learntLiteralCount -= c.size;
  else
    inputLiteralCount -= c.size;
}

// Single-watched clauses sit in the list of the negation of literal 0 only.
// Their family is rarely used, so its lists are only made for the variables
// there are when a clause is first watched this way.
void Solver::watchClauseSingle(ClauseRef ref) {
  attachPendingClauses();
  singleWatches.extendTo(2 * variableCount());
  Clause& c = arena[ref];
  Literal guard = c.size > 1 ? c[1] : c[0];
  singleWatches.push(negate(c[0]), WatchEntry{ref, guard});
  c.singleWatched = 1;
  if (c.isLearnt)
    learntLiteralCount += c.size;
  else
    inputLiteralCount += c.size;
}

void Solver::unwatchClauseSingle(ClauseRef ref, bool strict) {
  attachPendingClauses();
  Clause& c = arena[ref];
  if (strict)
    singleWatches.removeStrict(negate(c[0]), ref);
  else
    singleWatches.markDirty(negate(c[0]));
  if (c.isLearnt)
    learntLiteralCount -= c.size;
  else
    inputLiteralCount -= c.size;
}

}  // namespace cdcl
