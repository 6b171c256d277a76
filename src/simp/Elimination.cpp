// Bounded variable elimination by clause distribution, the preprocessing
// driver that alternates it with subsumption, and model completion.
//
// Eliminating v replaces the clauses containing v by their non-tautological
// resolvents on v, provided there are not more of them than clauses removed
// (plus `grow`) and none is longer than `cl-lim`. The clauses of one
// polarity are kept on the elimination stack, so that any model of the
// remaining clauses extends to a model of the removed ones.
#include <cstdio>

#include "simp/SimpSolver.h"

namespace cdcl {

namespace {

// Preprocessing is skipped entirely above this many input clauses.
constexpr int maxClausesForPreprocessing = 4800000;

bool containsLiteral(const Clause& c, Literal l) {
  for (uint32_t i = 0; i < c.size; i++)
    if (c[i] == l) return true;
  return false;
}

// The resolvent on v of two clauses is the larger one's literals other than
// v's and those of the smaller one that the larger lacks: passes each of the
// latter to take, or returns false at the first clash (a tautology). Hot
// loop of elimination, inlined into both users.
template <class Take>
inline bool forEachLiteralOnlyInSmall(const Clause& small, const Clause& large, Variable v, Take take) {
  for (uint32_t i = 0; i < small.size; i++) {
    Literal x = small[i];
    if (variableOf(x) == v) continue;
    uint32_t j = 0;
    for (; j < large.size; j++) {
      if (variableOf(large[j]) != variableOf(x)) continue;
      if (large[j] == negate(x)) return false;
      break;  // shared literal, taken with the large clause
    }
    if (j == large.size) take(x);
  }
  return true;
}

}  // namespace

bool SimpSolver::runPreprocessing(bool turnOff) {
  if (!simplifyRoot()) {
    consistent = false;
    return false;
  }
  if (!preprocessingActive) return true;

  if (clauses.size() > maxClausesForPreprocessing) {
    std::fputs("c Too many clauses... No preprocessing\n", stdout);
    std::fflush(stdout);
  } else {
    registerPendingClauses();
    while (touchedCount > 0 || rootTrailScanned < trail.size() || !eliminationQueue.empty()) {
      if (touchedCount != 0) queueTouchedClauses();

      if ((!subsumptionQueue.empty() || rootTrailScanned < trail.size()) && !subsumeBackward()) {
        consistent = false;
        break;
      }

      if (interruptRequested.isSet()) {
        eliminationQueue.clear(false);
        break;
      }

      bool failed = false;
      while (!eliminationQueue.empty()) {
        Variable v = eliminationQueue.removeFirst(eliminationOrder());
        if (interruptRequested.isSet()) break;
        if (eliminatedFlags[v] || !isUndefined(values[v])) continue;

        if (useAsymmetricBranching) {
          // Frozen meanwhile, so that shortening its clauses does not put v
          // straight back into the queue.
          uint8_t wasFrozen = frozenFlags[v];
          frozenFlags[v] = 1;
          failed = !asymmetricBranchingOn(v);
          frozenFlags[v] = wasFrozen;
          if (failed) break;
        }

        // Asymmetric branching may have assigned v.
        if (useElimination && isUndefined(values[v]) && !frozenFlags[v] && !tryEliminate(v)) {
          failed = true;
          break;
        }

        if (double(arena.wasted) > double(arena.size) * simplifyGarbageFraction) collectGarbage();
      }
      if (failed) {
        consistent = false;
        break;
      }
    }
  }

  if (!turnOff) {
    purgeRemovedClauses();
    compactIfWasteful();
    return consistent;
  }

  // Turning off for good: the lists, counts and queues go (or are never
  // built, when preprocessing was skipped); the flags and the elimination
  // stack stay for model completion.
  registrationPending = false;
  clausesBeforeVariable.clear(true);
  touched.clear(true);
  occurrences.release();
  literalOccurrenceCount.clear(true);
  eliminationQueue.clear(true);
  subsumptionQueue.clear(true);
  preprocessingActive = false;
  removeSatisfiedInputs = true;
  arena.withSignatures = false;
  rebuildDecisionHeap();
  collectGarbage();
  return consistent;
}

bool SimpSolver::tryEliminate(Variable v) {
  registerPendingClauses();
  const Vector<ClauseRef>& list = occurrences.cleanList(v, arena);
  Literal positive = positiveLiteral(v);
  positiveOccurrences.clear();
  negativeOccurrences.clear();
  for (int i = 0; i < list.size(); i++)
    (containsLiteral(arena[list[i]], positive) ? positiveOccurrences : negativeOccurrences).push(list[i]);

  // Bound test on lengths only, before anything changes. 64-bit, since
  // `grow` may be as large as the 32-bit range allows.
  int64_t allowedResolvents = int64_t(list.size()) + growthAllowance;
  int64_t resolvents = 0;
  for (int i = 0; i < positiveOccurrences.size(); i++) {
    for (int j = 0; j < negativeOccurrences.size(); j++) {
      int length;
      if (!resolventLength(positiveOccurrences[i], negativeOccurrences[j], v, length)) continue;
      if (++resolvents > allowedResolvents) return true;
      if (resolventSizeLimit != -1 && length > resolventSizeLimit) return true;
      // A resolvent longer than a clause can be is never built.
      if (length > Clause::maxSize) return true;
    }
  }

  eliminatedFlags[v] = 1;
  markDecisionVariable(v, false);

  // Keep the smaller polarity; the default value is the other one.
  if (negativeOccurrences.size() < positiveOccurrences.size()) {
    for (int i = 0; i < negativeOccurrences.size(); i++) pushEliminatedClause(v, arena[negativeOccurrences[i]]);
    pushDefaultLiteral(positive);
  } else {
    for (int i = 0; i < positiveOccurrences.size(); i++) pushEliminatedClause(v, arena[positiveOccurrences[i]]);
    pushDefaultLiteral(negate(positive));
  }

  // The clauses on v are still attached while the resolvents go in, and
  // each resolvent follows by propagation from two of them: the implied
  // check would discard every resolvent, so it is off meanwhile.
  bool impliedCheck = useImpliedCheck;
  useImpliedCheck = false;
  for (int i = 0; i < positiveOccurrences.size(); i++) {
    for (int j = 0; j < negativeOccurrences.size(); j++) {
      if (resolveOn(positiveOccurrences[i], negativeOccurrences[j], v, scratchClause) &&
          !addClauseVector(scratchClause)) {
        useImpliedCheck = impliedCheck;
        return false;
      }
    }
  }
  useImpliedCheck = impliedCheck;

  for (int i = 0; i < list.size(); i++) dropClause(list[i]);

  occurrences[v].clear(true);
  attachPendingClauses();  // the resolvents
  if (longWatches[positive].empty()) longWatches.releaseList(positive);
  if (longWatches[negate(positive)].empty()) longWatches.releaseList(negate(positive));

  return subsumeBackward();
}

bool SimpSolver::resolventLength(ClauseRef p, ClauseRef n, Variable v, int& length) {
  const Clause& pc = arena[p];
  const Clause& nc = arena[n];
  const Clause& small = pc.size < nc.size ? pc : nc;
  const Clause& large = pc.size < nc.size ? nc : pc;

  length = int(large.size) - 1;
  return forEachLiteralOnlyInSmall(small, large, v, [&](Literal) { length++; });
}

bool SimpSolver::resolveOn(ClauseRef p, ClauseRef n, Variable v, Vector<Literal>& out) {
  const Clause& pc = arena[p];
  const Clause& nc = arena[n];
  const Clause& small = pc.size < nc.size ? pc : nc;
  const Clause& large = pc.size < nc.size ? nc : pc;

  out.clear();
  if (!forEachLiteralOnlyInSmall(small, large, v, [&](Literal x) { out.push(x); })) return false;
  for (uint32_t j = 0; j < large.size; j++)
    if (variableOf(large[j]) != v) out.push(large[j]);
  return true;
}

void SimpSolver::pushEliminatedClause(Variable v, const Clause& c) {
  int start = eliminationStack.size();
  int onVariable = start;
  for (uint32_t i = 0; i < c.size; i++) {
    if (variableOf(c[i]) == v) onVariable = eliminationStack.size();
    eliminationStack.push(uint32_t(c[i]));
  }
  uint32_t first = eliminationStack[start];
  eliminationStack[start] = eliminationStack[onVariable];
  eliminationStack[onVariable] = first;
  eliminationStack.push(c.size);
}

void SimpSolver::pushDefaultLiteral(Literal l) {
  eliminationStack.push(uint32_t(l));
  eliminationStack.push(1);
}

void SimpSolver::completeModel() {
  // Normally the model holds every variable already; a shorter one is
  // filled with true rather than read beyond its end.
  model.growTo(variableCount(), valueTrue);

  // Backwards: each variable first takes its default, then every stored
  // clause that the model leaves false forces it; later eliminations are
  // completed before the earlier ones whose clauses mention them.
  for (int i = eliminationStack.size() - 1; i > 0;) {
    int length = int(eliminationStack[i]);
    int start = i - length;
    bool satisfiedElsewhere = false;
    for (int k = start + 1; k < i && !satisfiedElsewhere; k++) {
      Literal l = Literal(eliminationStack[k]);
      // An undefined value does not count as false.
      satisfiedElsewhere = TruthValue(model[variableOf(l)] ^ (l & 1)) != valueFalse;
    }
    if (!satisfiedElsewhere) {
      Literal first = Literal(eliminationStack[start]);
      model[variableOf(first)] = truthValueOf(!isNegative(first));
    }
    i = start - 1;
  }
}

}  // namespace cdcl
