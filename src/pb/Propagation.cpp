// Counter-based propagation of the stored records inside the search, and
// the lazy repair of the counters after backtracking.
//
// A record's literal counts as falsified exactly while it is false and its
// variable is marked pbProcessed. Each record keeps the literals it has
// counted in its falsified list, in trail order, and its slack (how much
// more may become false) as a counter. Backtracking touches no record: the
// undone entries form a suffix of each list and are dropped, their slack
// given back, when the record is next visited.
//
// This is the hot loop of the layer: a visit costs constant work unless the
// record becomes tight, and a tight weighted record is scanned only from
// scanIndex downward while coefficients exceed the slack.
#include <cassert>

#include "pb/PseudoBooleanSolver.h"
#include "stats/Statistics.h"

namespace tessar {

using cdcl::frontEndConflict;
using cdcl::noClause;

ClauseRef PseudoBooleanSolver::propagateExtra() {
  // Without records (MaxSAT core solves without cardinality records) every
  // occurrence list is empty: only pbHead moves. The processed marks are
  // exactly the variables of the trail before pbHead, so they are left
  // unwritten until the first record arrives (markProcessedLiterals).
  if (__builtin_expect(!hasRecords(), 1)) {
    if (pbHead < propagationHead) pbHead = propagationHead;
    return noClause;
  }
  while (pbHead < propagationHead) {
    const Literal a = trail[pbHead++];
    if (propagateLiteral(a) == frontEndConflict) return frontEndConflict;
  }
  assert(propagationHead < trail.size() || recordsAreConsistent());
  return noClause;
}

ClauseRef PseudoBooleanSolver::propagateLiteral(Literal a) {
  const Literal f = cdcl::negate(a);

  // Cardinality records containing f.
  {
    Vector<CardinalityConstraint*>& list = cardinalityOccurrences[f];
    CardinalityConstraint** records = list.begin();
    const int count = list.size();
    for (int k = 0; k < count; k++) {
      CardinalityConstraint& r = *records[k];
      Vector<Literal>& falsified = r.falsified;
      // Repair: drop entries undone since they were counted.
      while (!falsified.empty()) {
        const Literal g = falsified.last();
        if (pbProcessed[cdcl::variableOf(g)] && isFalse(g)) break;
        falsified.pop();
        r.slack++;
      }
      if (r.slack <= 0) {
        conflictCardinality = &r;
        conflictLiteral = f;
        return frontEndConflict;
      }
      falsified.push(f);
      if (--r.slack != 0) continue;

      // Tight: every literal not yet false must be true.
      const Literal* literals = r.literals.begin();
      const int size = r.literals.size();
      for (int i = 0; i < size; i++) {
        const Literal c = literals[i];
        const TruthValue value = valueOfLiteral(c);
        if (value == cdcl::valueTrue) continue;
        const Variable v = cdcl::variableOf(c);
        if (cdcl::isUndefined(value)) {
          cardinalityReason[v] = &r;
          reasonLength[v] = falsified.size();
          pbImplied.push(v);
          enqueue(c);
          if (statisticsOn()) statistics.pbLiteralImplied();
        } else if (c != f && !pbProcessed[v]) {
          // False but not yet counted: one too many.
          conflictCardinality = &r;
          conflictLiteral = c;
          return frontEndConflict;
        }
      }
    }
  }

  // Weighted records containing f, with f's position in each.
  {
    Vector<WeightedConstraint*>& list = weightedOccurrences[f];
    WeightedConstraint** records = list.begin();
    const int32_t* positions = weightedPositions[f].begin();
    const int count = list.size();
    for (int k = 0; k < count; k++) {
      WeightedConstraint& r = *records[k];
      const int b = positions[k];
      Vector<int32_t>& falsified = r.falsifiedPositions;
      const Literal* literals = r.literals.begin();
      const int32_t* coefficients = r.coefficients.begin();
      while (!falsified.empty()) {
        const int i = falsified.last();
        const Literal g = literals[i];
        if (pbProcessed[cdcl::variableOf(g)] && isFalse(g)) break;
        falsified.pop();
        r.slack += coefficients[i];
        if (i > r.scanIndex) r.scanIndex = i;
      }
      if (r.slack < coefficients[b]) {
        conflictWeighted = &r;
        conflictLiteral = f;
        return frontEndConflict;
      }
      falsified.push(b);
      r.slack -= coefficients[b];

      // Every literal whose coefficient exceeds the slack must be true.
      // Coefficients ascend, so the walk stops at the first one that fits.
      if (r.slack < coefficients[r.scanIndex]) {
        for (int i = r.scanIndex;; i--) {
          const Literal c = literals[i];
          const TruthValue value = valueOfLiteral(c);
          if (value != cdcl::valueTrue) {
            const Variable v = cdcl::variableOf(c);
            if (cdcl::isUndefined(value)) {
              weightedReason[v] = &r;
              reasonLength[v] = falsified.size();
              pbImplied.push(v);
              enqueue(c);
              if (statisticsOn()) statistics.pbLiteralImplied();
            } else if (c != f && !pbProcessed[v]) {
              conflictWeighted = &r;
              conflictLiteral = c;
              return frontEndConflict;
            }
          }
          if (i == 0 || r.slack >= coefficients[i - 1]) break;
        }
      }
      // Skip the false literals at the top; position 0 is the floor.
      while (r.scanIndex > 0 && isFalse(literals[r.scanIndex])) r.scanIndex--;
    }
  }

  pbProcessed[cdcl::variableOf(a)] = 1;
  return noClause;
}

void PseudoBooleanSolver::markProcessedLiterals() {
  for (int i = 0; i < pbHead; i++) pbProcessed[cdcl::variableOf(trail[i])] = 1;
}

void PseudoBooleanSolver::onBacktrack() {
  // Entries between the new propagation head and pbHead were undone: their
  // counts no longer hold. The trail keeps them readable after shrinking.
  // When pbHead is behind the head (root literals put on the trail outside
  // the search), it stays there so that they are still processed.
  if (pbHead > propagationHead) {
    if (hasRecords())
      for (int i = pbHead - 1; i >= propagationHead; i--) pbProcessed[cdcl::variableOf(trail[i])] = 0;
    pbHead = propagationHead;
  }
  // A conflict of a record is explained before the backjump; one found at
  // level 0 is never explained and must not be taken for a later one.
  conflictCardinality = nullptr;
  conflictWeighted = nullptr;
  const int level = decisionLevel();
  while (!pbImplied.empty() && levelOf(pbImplied.last()) > level) {
    const Variable v = pbImplied.last();
    pbImplied.pop();
    cardinalityReason[v] = nullptr;
    weightedReason[v] = nullptr;
    reasonLength[v] = -1;
  }
}

}  // namespace tessar
