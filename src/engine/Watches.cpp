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

void Solver::attachInBulk() {
  const int first = attachedInputCount;
  attachedInputCount = clauses.size();
  // Each list grows once, to its final length, before the entries go in.
  // Counting needs a table per literal: only worth it for many clauses.
  if (int64_t(clauses.size() - first) * 4 > int64_t(longWatches.literalCount())) {
    Vector<int32_t> longCounts(longWatches.literalCount(), 0);
    Vector<int32_t> binaryCounts(binaryWatches.literalCount(), 0);
    for (int i = first; i < clauses.size(); i++) {
      const Clause& c = arena[clauses[i]];
      Vector<int32_t>& counts = c.size == 2 ? binaryCounts : longCounts;
      counts[negate(c[0])]++;
      counts[negate(c[1])]++;
    }
    for (Literal l = 0; l < longCounts.size(); l++) {
      if (longCounts[l] > 0) longWatches.reserve(l, longWatches[l].size() + longCounts[l]);
      if (binaryCounts[l] > 0) binaryWatches.reserve(l, binaryWatches[l].size() + binaryCounts[l]);
    }
  }
  // Random lists: their headers are fetched ahead, and the places the
  // entries go to a little less far ahead.
  constexpr int headerDistance = 16;
  constexpr int entryDistance = 8;
  auto familyOf = [this](const Clause& c) -> WatchFamily& { return c.size == 2 ? binaryWatches : longWatches; };
  for (int i = first; i < clauses.size(); i++) {
    if (i + headerDistance < clauses.size()) {
      const Clause& ahead = arena[clauses[i + headerDistance]];
      WatchFamily& family = familyOf(ahead);
      __builtin_prefetch(&family[negate(ahead[0])]);
      __builtin_prefetch(&family[negate(ahead[1])]);
    }
    if (i + entryDistance < clauses.size()) {
      const Clause& ahead = arena[clauses[i + entryDistance]];
      WatchFamily& family = familyOf(ahead);
      __builtin_prefetch(family[negate(ahead[0])].end(), 1);
      __builtin_prefetch(family[negate(ahead[1])].end(), 1);
    }
    addWatches(arena[clauses[i]], clauses[i]);
  }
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
