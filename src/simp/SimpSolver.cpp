// The preprocessor's share of the engine's variable, clause and memory
// operations: while preprocessing is active every input clause of two or
// more literals is registered in the occurrence lists, counted, queued for
// subsumption and its variables touched; compaction relocates the
// preprocessor's references too.
#include "simp/SimpSolver.h"

#include "options/OptionTable.h"

namespace cdcl {

SimpSolver::SimpSolver()
    : growthAllowance(options::grow()),
      resolventSizeLimit(options::clauseLimit()),
      subsumptionSizeLimit(options::subsumptionLimit()),
      simplifyGarbageFraction(options::simpGarbageFraction()),
      useAsymmetricBranching(options::asymm()),
      useImpliedCheck(options::rcheck()),
      useElimination(options::elim()) {
  arena.withSignatures = true;
  Vector<Literal> probe;
  probe.push(undefinedLiteral);
  rootUnitProbe = arena.allocate(probe, false);
  removeSatisfiedInputs = false;
}

SimpSolver::~SimpSolver() {}

Clone* SimpSolver::clone() const { return new SimpSolver(*this); }

Variable SimpSolver::createVariable(bool polarity, bool decision) {
  Variable v = Solver::createVariable(polarity, decision);
  frozenFlags.push(0);
  eliminatedFlags.push(0);
  if (registrationPending) {
    clausesBeforeVariable.push(clauses.size());
  } else if (preprocessingActive) {
    literalOccurrenceCount.push(0);
    literalOccurrenceCount.push(0);
    occurrences.extendTo(v);
    touched.push(0);
    eliminationQueue.insert(v, eliminationOrder());
  }
  return v;
}

bool SimpSolver::addClauseVector(Vector<Literal>& literals) {
  int storedBefore = clauses.size();
  if (useImpliedCheck && isImpliedByPropagation(literals)) return true;
  if (!Solver::addClauseVector(literals)) return false;

  // Units, satisfied clauses and tautologies are not stored and so never
  // enter the lists.
  if (!registrationPending && preprocessingActive && clauses.size() == storedBefore + 1) {
    const Clause& c = arena[clauses.last()];
    subsumptionQueue.push(clauses.last());
    registerClause(clauses.last(), c.literals(), int(c.size));
  }
  return true;
}

// The literals are taken in the given order: the counts change, and the
// queue is repaired, one literal at a time.
void SimpSolver::registerClause(ClauseRef ref, const Literal* literals, int count) {
  for (int i = 0; i < count; i++) {
    Literal l = literals[i];
    Variable v = variableOf(l);
    occurrences[v].push(ref);
    literalOccurrenceCount[l]++;
    touched[v] = 1;
    touchedCount++;
    if (eliminationQueue.contains(v)) eliminationQueue.movedBack(v, eliminationOrder());
  }
}

void SimpSolver::registerPendingClauses() {
  if (!registrationPending) return;
  registrationPending = false;
  const int n = variableCount();
  literalOccurrenceCount.growTo(2 * n, 0);
  touched.growTo(n, 0);
  if (n > 0) occurrences.extendTo(n - 1);
  eliminationQueue.growTo(n);

  // Each list gets its final length at once (no growth while filling).
  for (int i = 0; i < clauses.size(); i++) {
    const Clause& c = arena[clauses[i]];
    for (uint32_t k = 0; k < c.size; k++) literalOccurrenceCount[c[k]]++;
  }
  for (Variable v = 0; v < n; v++) {
    occurrences[v].reserve(literalOccurrenceCount[2 * v] + literalOccurrenceCount[2 * v + 1]);
    literalOccurrenceCount[2 * v] = literalOccurrenceCount[2 * v + 1] = 0;
  }

  // The queue's shape depends on the order of insertions and key changes,
  // so the arrivals are replayed as they happened: variable v entered the
  // queue after the first clausesBeforeVariable[v] clauses, and a clause
  // arrived with its literals sorted (propagation has reordered them since).
  Vector<Literal> arrival;
  Variable next = 0;
  for (int i = 0; i < clauses.size(); i++) {
    while (next < n && clausesBeforeVariable[next] <= i) eliminationQueue.insert(next++, eliminationOrder());
    const Clause& c = arena[clauses[i]];
    arrival.clear();
    for (uint32_t k = 0; k < c.size; k++) arrival.push(c[k]);
    sortLiterals(arrival);
    subsumptionQueue.push(clauses[i]);
    registerClause(clauses[i], arrival.begin(), arrival.size());
  }
  while (next < n) eliminationQueue.insert(next++, eliminationOrder());
  clausesBeforeVariable.clear(true);
}

void SimpSolver::collectGarbage() {
  trimWatchLists();
  ClauseArena target;
  target.startPlanning(arena.size - arena.wasted);
  purgeRemovedClauses();
  target.withSignatures = arena.withSignatures;
  relocateReferences(target);
  Solver::relocateReferences(target);
  target.finishCompaction(arena);
  arena.moveFrom(target);
}

void SimpSolver::relocateReferences(ClauseArena& target) {
  if (!preprocessingActive) return;
  // The lists decide the order in which clauses move.
  registerPendingClauses();

  // Relocation copies a clause as a live one, so references to deleted
  // clauses are dropped here rather than carried into the new arena.
  for (Variable v = 0; v < occurrences.size(); v++) {
    Vector<ClauseRef>& list = occurrences[v];
    int kept = 0;
    for (int i = 0; i < list.size(); i++) {
      ClauseRef ref = list[i];
      if (arena[ref].isDeleted()) continue;
      arena.relocate(ref, target);
      list[kept++] = ref;
    }
    list.truncate(kept);
  }

  // Each entry is taken from the front and pushed back relocated, so the
  // queue keeps its order and never holds more than before.
  int queued = subsumptionQueue.size();
  for (int i = 0; i < queued; i++) {
    ClauseRef ref = subsumptionQueue.peek();
    subsumptionQueue.pop();
    if (arena[ref].isDeleted()) continue;
    arena.relocate(ref, target);
    subsumptionQueue.push(ref);
  }

  arena.relocate(rootUnitProbe, target);
}

void SimpSolver::freezeVariable(Variable v, bool flag) {
  frozenFlags[v] = flag ? 1 : 0;
  if (!flag && preprocessingActive) requeueForElimination(v);
}

TruthValue SimpSolver::solveInternal(bool doSimplify, bool turnOff) {
  doSimplify = doSimplify && preprocessingActive;

  // Assumed variables must keep their clauses while they are assumed.
  Vector<Variable> frozenHere;
  if (doSimplify) {
    for (int i = 0; i < assumptions.size(); i++) {
      Variable v = variableOf(assumptions[i]);
      if (!frozenFlags[v]) {
        frozenFlags[v] = 1;
        frozenHere.push(v);
      }
    }
  }

  // A previous solve leaves its model on the trail; the preprocessor
  // works at level 0 only.
  if (doSimplify && decisionLevel() > 0) {
    backtrackTo(0);
    onBacktrack();
  }

  TruthValue result;
  if (doSimplify && !runPreprocessing(turnOff)) {
    result = valueFalse;
  } else {
    result = Solver::solveInternal(true, false);
    if (result == valueTrue) completeModel();
  }

  if (doSimplify)
    for (int i = 0; i < frozenHere.size(); i++) freezeVariable(frozenHere[i], false);
  return result;
}

}  // namespace cdcl
