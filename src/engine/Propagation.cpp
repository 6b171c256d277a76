// Unit propagation: the innermost loop of the solver, written for speed.
//
// The trail literals from the propagation head on have become true and are
// processed in order. For each such literal p the engine visits the watchers
// of p's negation, which are kept in the list of p: first the two-literal
// clauses, which are handled from their watch entries alone (the entry's
// guard is the other literal), then the longer clauses.
//
// A long clause keeps its two watched literals in positions 0 and 1. Each
// watch entry carries a guard literal of the clause; when the guard is true
// the clause is satisfied and is skipped without touching its memory. The
// list of p is compacted in the same pass that reads it (i reads, j writes),
// so entries that move to another literal's list leave no hole and no
// allocation happens except when such an entry is appended elsewhere.
//
// The counters of the call (`propagations`, `rootSimplifyBudget`) are kept
// in a local and added once at the end. A conflict in a two-literal clause
// returns at once, before the long clauses of the literal are visited and
// without adding the counters.
#include "engine/Solver.h"

namespace cdcl {

ClauseRef Solver::propagate() {
  attachPendingClauses();
  longWatches.purgeDirty(arena);
  binaryWatches.purgeDirty(arena);
  singleWatches.purgeDirty(arena);

  ClauseRef conflict = noClause;
  int64_t processed = 0;

  // Neither the value tables, the arena nor the table of watch lists grow
  // during propagation, so raw pointers into them stay valid for the whole
  // call. The trail's count and the propagation head live in locals too:
  // the byte stores of the value tables may alias any memory, so fields
  // would be read again after each of them.
  TruthValue* const vals = values.begin();
  TruthValue* const literalVals = literalValues.begin();
  ReasonAndLevel* const reasons = reasonAndLevel.begin();
  uint32_t* const memory = arena.memory;
  WatchList* const longLists = longWatches.allLists();
  const WatchList* const binaryLists = binaryWatches.allLists();
  Literal* const trailLiterals = trail.begin();  // room for every variable
  int trailEnd = trail.size();
  int head = propagationHead;
  const int32_t level = decisionLevel();
  // Selectors only exist in incremental mode; the literal codes of the
  // variables up to selectorThreshold end at lastNonSelector.
  const bool preferNonSelectors = incrementalMode != 0;
  const int64_t lastNonSelector = 2 * int64_t(selectorThreshold) + 1;
  const int assumptionCount = assumptions.size();

  // An unassigned literal reads valueUndefined here, so tests of the
  // undefined bit and comparisons with true and false hold as for
  // valueOfLiteral.
  auto value = [literalVals](Literal l) { return literalVals[l]; };
  auto assign = [&](Literal l, ClauseRef reason) {
    vals[l >> 1] = TruthValue(l & 1);
    literalVals[l] = valueTrue;
    literalVals[l ^ 1] = valueFalse;
    reasons[l >> 1] = ReasonAndLevel{reason, level};
    trailLiterals[trailEnd++] = l;
  };

  while (head < trailEnd) {
    const Literal p = trailLiterals[head++];
    const Literal falseLiteral = negate(p);
    processed++;
    // While this literal's lists are visited, the next literal's lists are
    // fetched, and the list heads of the one after it (two steps, since a
    // list's place is read from its head).
    if (head < trailEnd) {
      const Literal next = trailLiterals[head];
      __builtin_prefetch(binaryLists[next].begin());
      __builtin_prefetch(longLists[next].begin());
      if (head + 1 < trailEnd) {
        __builtin_prefetch(binaryLists + trailLiterals[head + 1]);
        __builtin_prefetch(longLists + trailLiterals[head + 1]);
      }
    }

    // Two-literal clauses: the guard is the clause's other literal. False
    // means conflict; undefined means it is implied.
    {
      const WatchList& binaries = binaryLists[p];
      for (const WatchEntry *w = binaries.begin(), *end = binaries.end(); w != end; w++) {
        const Literal other = w->guard;
        const TruthValue v = value(other);
        if (v == valueFalse) {
          trail.takeWritten(trailEnd);
          propagationHead = head;
          return w->ref;
        }
        if (v & 2) assign(other, w->ref);
      }
    }

    WatchList& watchers = longLists[p];
    WatchEntry* i = watchers.begin();
    WatchEntry* end = watchers.end();
    // The satisfied clauses at the front of the list keep their entries in
    // place: they are passed over without being copied.
    while (i != end && value(i->guard) == valueTrue) i++;
    WatchEntry* j = i;
    while (i != end) {
      // A true guard: the clause is satisfied, keep the entry as it is.
      const Literal guard = i->guard;
      if (value(guard) == valueTrue) {
        *j++ = *i++;
        continue;
      }

      // Load the clause and put the false watched literal in position 1.
      // The first read of a clause is the dearest step of propagation: the
      // next entry's clause is fetched meanwhile (its guard may spare it).
      const ClauseRef ref = i->ref;
      i++;
      if (i != end) __builtin_prefetch(memory + i->ref);
      Clause& c = *reinterpret_cast<Clause*>(memory + ref);
      // One of the two is the false literal, so the other is their XOR with
      // it; writing both without a test spares an unpredictable branch.
      Literal* const lits = c.literals();
      const Literal first = lits[0] ^ lits[1] ^ falseLiteral;
      lits[0] = first;
      lits[1] = falseLiteral;
      // The third literal is the likeliest new watch: its list head is
      // fetched while the other watched literal is tested.
      const int size = int(c.size);
      __builtin_prefetch(longLists + negate(lits[size > 2 ? 2 : 1]));

      // The other watched literal is true: keep the entry, guarded by it.
      // (When it is the guard, it is not true: that was tested above.)
      if (value(first) == valueTrue) {
        *j++ = WatchEntry{ref, first};
        continue;
      }

      // Look for a replacement watch among the unwatched literals: the
      // first one that is not false. In incremental mode, while the
      // assumptions are still being decided, a true or non-selector literal
      // is preferred so that clauses stay watched on literals that survive
      // the restarts to the assumption level; when an undefined selector
      // comes first, the scan goes on for such a literal and falls back on
      // the last non-false selector. (Selectors are the literals above
      // lastNonSelector.)
      int chosen = 2;
      while (chosen < size && value(lits[chosen]) == valueFalse) chosen++;
      if (preferNonSelectors && chosen < size && lits[chosen] > lastNonSelector &&
          value(lits[chosen]) != valueTrue && level <= assumptionCount) {
        for (int k = chosen + 1; k < size; k++) {
          const Literal l = lits[k];
          const TruthValue v = value(l);
          if (v == valueFalse) continue;
          chosen = k;
          if (v == valueTrue || l <= lastNonSelector) break;
        }
      }
      if (chosen < size) {
        // Move the watch: the entry leaves this list for the new literal's.
        const Literal watch = lits[chosen];
        lits[1] = watch;
        lits[chosen] = falseLiteral;
        WatchList& target = longLists[negate(watch)];
        if (__builtin_expect(target.size() == target.capacity(), 0)) {
          // The target list grows; now and then the region of all lists
          // moves with it, and the walk of this list follows.
          const WatchEntry* const before = watchers.begin();
          longWatches.growFull(negate(watch));
          if (watchers.begin() != before) {
            const ptrdiff_t read = i - before, written = j - before, length = end - before;
            i = watchers.begin() + read;
            j = watchers.begin() + written;
            end = watchers.begin() + length;
          }
        }
        target.pushUnchecked(WatchEntry{ref, first});
        continue;
      }

      // No replacement: the clause is unit on `first` or in conflict.
      *j++ = WatchEntry{ref, first};
      if (value(first) == valueFalse) {
        conflict = ref;
        head = trailEnd;
        while (i != end) *j++ = *i++;
      } else {
        assign(first, ref);
      }
    }
    // Not written when nothing left: the list of a literal in no clause
    // stays an untouched page (see ListTable).
    if (i != j) watchers.shrink(int(i - j));
    if (conflict != noClause) break;
  }

  trail.takeWritten(trailEnd);
  propagationHead = head;
  propagations += uint64_t(processed);
  rootSimplifyBudget -= processed;
  return conflict;
}

}  // namespace cdcl
