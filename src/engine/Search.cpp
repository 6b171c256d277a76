// The search loop: one restart period of CDCL search, the decision
// heuristic and the progress estimate.
//
// Restarts are dynamic: a period ends when the recent learnt clauses (the
// last szLBDQueue of them) have a clearly worse average LBD than all clauses
// learnt so far. A restart is blocked (the LBD window is emptied) when the
// trail is much longer than its recent average, since the search then seems
// close to a model.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Solver.h"

namespace cdcl {

TruthValue Solver::frontEndSearch() {
  restarts++;
  Vector<Literal> learnt;
  Vector<Literal> selectors;
  bool blockedThisPeriod = false;

  for (;;) {
    ClauseRef conflict = propagate();
    if (conflict == noClause) conflict = propagateExtra();

    if (conflict != noClause) {
      conflicts++;
      restartConflictCount++;
      // The cap is the constant 0.95, not maxVariableDecay: the option is
      // copied but this schedule never read it, and searches run with
      // -max-var-decay set must stay as they are.
      if (conflicts % 5000 == 0 && variableDecay < 0.95) variableDecay += 0.01;
      if (conflicts >= progressMark) onProgressMark();
      if (decisionLevel() == 0) return valueFalse;

      trailQueue.push(uint32_t(trail.size()));
      if (restartConflictCount > 10000 && lbdQueue.isFull() &&
          trail.size() > trailQueue.average() * blockFactor) {
        lbdQueue.clearFast();
        blockedRestarts++;
        if (!blockedThisPeriod) {
          blockedThisPeriod = true;
          distinctBlockedRestarts++;
          lastBlockedRestart = restarts;
        }
      }

      learnt.clear();
      selectors.clear();
      const AnalysisResult analysis = analyzeConflict(conflict, learnt, selectors);
      lbdQueue.push(analysis.lbd);
      lbdSum += analysis.lbd;

      // Watches move between lists in propagation, and growing lists leave
      // holes in the region of the long clauses' lists.
      longWatches.compactIfWasteful();
      backtrackTo(analysis.backjumpLevel);
      onBacktrack();

      if (learnt.size() == 1) {
        enqueue(learnt[0]);
        unitLearnts++;
        onUnitLearnt(learnt[0]);
      } else {
        const ClauseRef ref = arena.allocate(learnt, true);
        Clause& c = arena[ref];
        c.setLbd(analysis.lbd);
        c.nonSelectorCount = uint32_t(std::min(analysis.nonSelectorCount, (1 << 19) - 1));
        c.deletable = 1;
        if (analysis.lbd <= 2) lbd2Learnts++;
        if (learnt.size() == 2) binaryLearnts++;
        learntClauses.push(ref);
        watchClause(ref);
        bumpClause(c);
        enqueue(learnt[0], ref);
        onClauseLearnt(c);
      }

      variableIncrement *= 1 / variableDecay;
      clauseIncrement *= 1 / clauseDecay;
      continue;
    }

    // No conflict. The front end may have assigned literals: propagate them.
    if (propagationHead < trail.size()) continue;

    if (interruptRequested.isSet()) break;
    if (budgetEndsPeriod && budgetReached()) break;
    if (lbdQueue.isFull() &&
        lbdQueue.average() * restartFactor > double(lbdSum / float(restartConflictCount)))
      break;

    if (decisionLevel() == 0 && !simplifyAtRoot()) return valueFalse;

    if (conflicts >= reduceRound * uint64_t(std::max(reduceInterval, 0)) && learntClauses.size() > 0) {
      // An interval option of 0 must not divide by zero.
      reduceRound = conflicts / uint64_t(std::max(reduceInterval, 1)) + 1;
      reduceLearnts();
      reduceInterval = int32_t(std::min<int64_t>(int64_t(reduceInterval) + incReduceDB, INT32_MAX));
    }

    // Assumptions first, one decision level each; a true one gets an empty
    // level so that level i + 1 always belongs to assumption i.
    Literal next = undefinedLiteral;
    while (decisionLevel() < assumptions.size()) {
      const Literal a = assumptions[decisionLevel()];
      if (isTrue(a)) {
        openDecisionLevel();
      } else if (isFalse(a)) {
        extractFinalConflict(negate(a), finalConflict);
        assert(finalConflictNegatesAssumptions());
        return valueFalse;
      } else {
        next = a;
        break;
      }
    }
    if (next == undefinedLiteral) {
      decisions++;
      next = chooseDecisionLiteral();
      if (next == undefinedLiteral) {
        assert(trailIsConsistent() && watchesAreConsistent() && propagationIsComplete());
        return valueTrue;
      }
    }
    openDecisionLevel();
    enqueue(next);
  }

  // End of the period: restart (to the assumption levels in incremental
  // mode, which keeps them decided).
  assert(trailIsConsistent() && watchesAreConsistent() && propagationIsComplete());
  lbdQueue.clearFast();
  progressEstimate = estimateProgress();
  int level = 0;
  if (incrementalMode) level = std::min(decisionLevel(), assumptions.size());
  backtrackTo(level);
  onBacktrack();
  return valueUndefined;
}

Literal Solver::chooseDecisionLiteral() {
  Variable next = -1;
  if (randomDraw() < randomFrequency && !decisionHeap.empty()) {
    next = decisionHeap[randomIndex(decisionHeap.size())];
    if (isUndefined(values[next]) && isDecisionVariable[next]) randomDecisions++;
  }
  while (next == -1 || !isUndefined(values[next]) || !isDecisionVariable[next]) {
    if (decisionHeap.empty()) return undefinedLiteral;
    next = decisionHeap.removeFirst(decisionOrder());
  }
  if (randomPolarity) return makeLiteral(next, randomDraw() < 0.5);
  return makeLiteral(next, savedPhase[next] != 0);
}

double Solver::estimateProgress() {
  const int n = variableCount();
  if (n == 0) return 0;
  const double f = 1.0 / n;
  double progress = 0;
  for (int i = 0; i <= decisionLevel(); i++) {
    const int begin = i == 0 ? 0 : trailLimits[i - 1];
    const int end = i == decisionLevel() ? trail.size() : trailLimits[i];
    progress += std::pow(f, i) * (end - begin);
  }
  return progress / n;
}

}  // namespace cdcl
