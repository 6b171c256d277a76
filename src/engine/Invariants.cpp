// Consistency checks of the engine's state, for assertions in Debug builds
// and for the unit tests. Each walks whole tables, so they are called where
// the search has settled (a restart, a model, a reduction, a backjump), never
// inside propagation; Release builds compile the assertions out.
#include <algorithm>
#include <vector>

#include "engine/Solver.h"

namespace cdcl {

// Each trail literal is true at the level of its trail segment, exactly the
// trail's variables are assigned, the values by literal agree with those by
// variable, and a clause reason above level 0 is a live clause that holds
// its literal with every other literal false at no higher level.
bool Solver::trailIsConsistent() const {
  if (propagationHead < 0 || propagationHead > trail.size()) return false;
  for (int k = 0; k < trailLimits.size(); k++)
    if (trailLimits[k] > trail.size() || (k > 0 && trailLimits[k - 1] > trailLimits[k])) return false;
  if (literalValues.size() != 2 * variableCount()) return false;
  int assigned = 0;
  for (Variable v = 0; v < variableCount(); v++) {
    for (Literal l : {makeLiteral(v, false), makeLiteral(v, true)})
      if (literalValues[l] != (isUndefined(values[v]) ? valueUndefined : valueOfLiteral(l))) return false;
    if (!isUndefined(values[v])) assigned++;
  }
  if (assigned != trail.size()) return false;

  int level = 0;
  for (int i = 0; i < trail.size(); i++) {
    while (level < decisionLevel() && trailLimits[level] <= i) level++;
    const Literal l = trail[i];
    const Variable v = variableOf(l);
    if (!isTrue(l) || levelOf(v) != level) return false;
    const ClauseRef reason = reasonOf(v);
    if (level == 0 || reason == noClause) continue;
    const Clause& c = arena[reason];
    if (c.isDeleted()) return false;
    bool holdsLiteral = false;
    for (int k = 0; k < int(c.size); k++) {
      if (c[k] == l)
        holdsLiteral = true;
      else if (!isFalse(c[k]) || levelOf(variableOf(c[k])) > level)
        return false;
    }
    if (!holdsLiteral) return false;
  }
  return true;
}

// Every watcher of a live clause sits in the list of the negation of one of
// the clause's first two literals, in the family of its size, guarded by a
// literal of the clause (the other literal for two-literal clauses); every
// live clause of the input and learnt lists has exactly its two watchers.
// Watchers of deleted clauses may wait in dirty lists for the next purge,
// and input clauses stored since the last bulk attachment have none yet.
bool Solver::watchesAreConsistent() const {
  std::vector<ClauseRef> watched;
  const WatchFamily* families[2] = {&longWatches, &binaryWatches};
  for (const WatchFamily* family : families) {
    const bool binary = family == &binaryWatches;
    for (Literal l = 0; l < family->literalCount(); l++) {
      const WatchList& list = family->watchList(l);
      for (const WatchEntry& w : list) {
        const Clause& c = arena[w.ref];
        if (c.isDeleted()) continue;
        const Literal watchedLiteral = negate(l);
        if (c.size < 2 || binary != (c.size == 2)) return false;
        if (c[0] != watchedLiteral && c[1] != watchedLiteral) return false;
        if (binary) {
          if (w.guard != (c[0] == watchedLiteral ? c[1] : c[0])) return false;
        } else if (std::find(c.literals(), c.literals() + c.size, w.guard) == c.literals() + c.size) {
          return false;
        }
        watched.push_back(w.ref);
      }
    }
  }
  std::sort(watched.begin(), watched.end());

  size_t live = 0;
  const Vector<ClauseRef>* lists[2] = {&clauses, &learntClauses};
  for (const Vector<ClauseRef>* list : lists)
    for (int i = 0; i < list->size(); i++) {
      const ClauseRef ref = (*list)[i];
      const Clause& c = arena[ref];
      if (c.isDeleted() || c.singleWatched || (list == &clauses && i >= attachedInputCount)) continue;
      const auto range = std::equal_range(watched.begin(), watched.end(), ref);
      if (range.second - range.first != 2) return false;
      live++;
    }
  return watched.size() == 2 * live;
}

// After propagation has reached the end of the trail without a conflict,
// no live clause is falsified or unit: each has a true literal or two that
// are not false.
bool Solver::propagationIsComplete() const {
  if (propagationHead != trail.size()) return false;
  const Vector<ClauseRef>* lists[2] = {&clauses, &learntClauses};
  for (const Vector<ClauseRef>* list : lists)
    for (ClauseRef ref : *list) {
      const Clause& c = arena[ref];
      if (c.isDeleted() || c.singleWatched) continue;
      int open = 0;
      for (int k = 0; k < int(c.size) && open < 2; k++) {
        if (isTrue(c[k])) open = 2;
        if (isUnassigned(c[k])) open++;
      }
      if (open < 2) return false;
    }
  return true;
}

// The failed assumptions the engine reports: every literal of the final
// conflict is the negation of an assumption.
bool Solver::finalConflictNegatesAssumptions() const {
  std::vector<Literal> assumed(assumptions.begin(), assumptions.end());
  std::sort(assumed.begin(), assumed.end());
  for (Literal l : finalConflict)
    if (!std::binary_search(assumed.begin(), assumed.end(), negate(l))) return false;
  return true;
}

}  // namespace cdcl
