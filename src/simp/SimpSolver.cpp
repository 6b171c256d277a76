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
  if (preprocessingActive) {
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
  if (preprocessingActive && clauses.size() == storedBefore + 1) {
    ClauseRef ref = clauses.last();
    subsumptionQueue.push(ref);
    const Clause& c = arena[ref];
    for (uint32_t i = 0; i < c.size; i++) {
      Literal l = c[i];
      Variable v = variableOf(l);
      occurrences[v].push(ref);
      literalOccurrenceCount[l]++;
      touched[v] = 1;
      touchedCount++;
      if (eliminationQueue.contains(v)) eliminationQueue.movedBack(v, eliminationOrder());
    }
  }
  return true;
}

void SimpSolver::collectGarbage() {
  ClauseArena target;
  target.reserveWords(arena.size - arena.wasted);
  purgeRemovedClauses();
  target.withSignatures = arena.withSignatures;
  relocateReferences(target);
  Solver::relocateReferences(target);
  arena.moveFrom(target);
}

void SimpSolver::relocateReferences(ClauseArena& target) {
  if (!preprocessingActive) return;

  // Relocation copies a clause as a live one, so references to deleted
  // clauses are dropped here rather than carried into the new arena.
  for (Variable v = 0; v < occurrences.size(); v++) {
    Vector<ClauseRef>& list = occurrences[v];
    int kept = 0;
    for (int i = 0; i < list.size(); i++) {
      ClauseRef ref = list[i];
      if (arena[ref].state == 1) continue;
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
    if (arena[ref].state == 1) continue;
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
