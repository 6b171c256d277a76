// The single access point of the unit tests to the private state of the
// layers: references to their data members, so that a test can check what an
// operation left behind or set up a state directly.
//   engineState(solver).trail, simpState(solver).occurrences,
//   pbState(solver).pbHead, aspState(solver).sourceRule
#pragma once

#include "asp/AspSolver.h"
#include "pb/PseudoBooleanSolver.h"
#include "simp/SimpSolver.h"

// A reference member bound to the field of the same name of `layer`.
#define LAYER_FIELD(name) decltype(Layer::name)& name = layer.name

namespace cdcl {

struct SolverTestAccess {
  using Layer = Solver;
  Layer& layer;
  LAYER_FIELD(ccminMode);
  LAYER_FIELD(phaseSaving);
  LAYER_FIELD(minLBDFrozenClause);
  LAYER_FIELD(minSizeMinimizingClause);
  LAYER_FIELD(minLBDMinimizingClause);
  LAYER_FIELD(restartFactor);
  LAYER_FIELD(blockFactor);
  LAYER_FIELD(firstReduceDB);
  LAYER_FIELD(incReduceDB);
  LAYER_FIELD(specialIncReduceDB);
  LAYER_FIELD(variableDecay);
  LAYER_FIELD(maxVariableDecay);
  LAYER_FIELD(clauseDecay);
  LAYER_FIELD(randomFrequency);
  LAYER_FIELD(randomSeed);
  LAYER_FIELD(randomInitialActivity);
  LAYER_FIELD(garbageFraction);
  LAYER_FIELD(arena);
  LAYER_FIELD(longWatches);
  LAYER_FIELD(clauses);
  LAYER_FIELD(learntClauses);
  LAYER_FIELD(attachedInputCount);
  LAYER_FIELD(binaryWatches);
  LAYER_FIELD(singleWatches);
  LAYER_FIELD(singleWatchedClauses);
  LAYER_FIELD(values);
  LAYER_FIELD(reasonAndLevel);
  LAYER_FIELD(savedPhase);
  LAYER_FIELD(isDecisionVariable);
  LAYER_FIELD(variableActivity);
  LAYER_FIELD(analysisMark);
  LAYER_FIELD(levelStamp);
  LAYER_FIELD(decisionHeap);
  LAYER_FIELD(trail);
  LAYER_FIELD(trailLimits);
  LAYER_FIELD(propagationHead);
  LAYER_FIELD(consistent);
  LAYER_FIELD(lbdQueue);
  LAYER_FIELD(trailQueue);
  LAYER_FIELD(lbdSum);
  LAYER_FIELD(restartConflictCount);
  LAYER_FIELD(reduceInterval);
  LAYER_FIELD(reduceRound);
  LAYER_FIELD(randomPolarity);
  LAYER_FIELD(variableIncrement);
  LAYER_FIELD(clauseIncrement);
  LAYER_FIELD(currentStamp);
  LAYER_FIELD(progressEstimate);
  LAYER_FIELD(progressMark);
  LAYER_FIELD(lastLevelLiterals);
  LAYER_FIELD(redundancyStack);
  LAYER_FIELD(toClear);
  LAYER_FIELD(removeSatisfiedInputs);
  LAYER_FIELD(lastSimplifyTrailSize);
  LAYER_FIELD(rootSimplifyBudget);
  LAYER_FIELD(selectorThreshold);
  LAYER_FIELD(assumptions);
  LAYER_FIELD(finalConflict);
  LAYER_FIELD(model);
  LAYER_FIELD(scratchClause);
  LAYER_FIELD(conflictBudget);
  LAYER_FIELD(propagationBudget);
  LAYER_FIELD(interruptRequested);
  LAYER_FIELD(incrementalMode);
  LAYER_FIELD(propagations);
  LAYER_FIELD(conflicts);
  LAYER_FIELD(solveCalls);
  LAYER_FIELD(decisionVariableCount);
  LAYER_FIELD(inputLiteralCount);
  LAYER_FIELD(learntLiteralCount);
  LAYER_FIELD(restarts);
  LAYER_FIELD(decisions);
  LAYER_FIELD(randomDecisions);
  LAYER_FIELD(blockedRestarts);
  LAYER_FIELD(distinctBlockedRestarts);
  LAYER_FIELD(lastBlockedRestart);
  LAYER_FIELD(unitLearnts);
  LAYER_FIELD(lbd2Learnts);
  LAYER_FIELD(binaryLearnts);
  LAYER_FIELD(inputClausesUsed);
  LAYER_FIELD(literalsBeforeMinimisation);
  LAYER_FIELD(literalsAfterMinimisation);
  LAYER_FIELD(binaryMinimisations);
  LAYER_FIELD(reductions);
  LAYER_FIELD(removedLearnts);
  ActivityOrder decisionOrder() const { return layer.decisionOrder(); }
};
inline SolverTestAccess engineState(Solver& s) { return SolverTestAccess{s}; }
// Tests only read through a view of a const solver.
inline SolverTestAccess engineState(const Solver& s) { return SolverTestAccess{const_cast<Solver&>(s)}; }

struct SimpTestAccess {
  using Layer = SimpSolver;
  Layer& layer;
  LAYER_FIELD(registrationPending);
  LAYER_FIELD(growthAllowance);
  LAYER_FIELD(resolventSizeLimit);
  LAYER_FIELD(subsumptionSizeLimit);
  LAYER_FIELD(simplifyGarbageFraction);
  LAYER_FIELD(useAsymmetricBranching);
  LAYER_FIELD(useImpliedCheck);
  LAYER_FIELD(useElimination);
  LAYER_FIELD(preprocessingActive);
  LAYER_FIELD(eliminationStack);
  LAYER_FIELD(touched);
  LAYER_FIELD(occurrences);
  LAYER_FIELD(literalOccurrenceCount);
  LAYER_FIELD(eliminationQueue);
  LAYER_FIELD(subsumptionQueue);
  LAYER_FIELD(frozenFlags);
  LAYER_FIELD(eliminatedFlags);
  LAYER_FIELD(rootTrailScanned);
  LAYER_FIELD(touchedCount);
  LAYER_FIELD(rootUnitProbe);
};
inline SimpTestAccess simpState(SimpSolver& s) { return SimpTestAccess{s}; }
// Tests only read through a view of a const solver.
inline SimpTestAccess simpState(const SimpSolver& s) { return SimpTestAccess{const_cast<SimpSolver&>(s)}; }

}  // namespace cdcl

namespace tessar {

struct PseudoBooleanTestAccess {
  explicit PseudoBooleanTestAccess(PseudoBooleanSolver& s)
      : cardinalityConstraints(s.cardinalityConstraints),
        cardinalityOccurrences(s.cardinalityOccurrences),
        weightedConstraints(s.weightedConstraints),
        weightedOccurrences(s.weightedOccurrences),
        weightedPositions(s.weightedPositions),
        cardinalityReason(s.cardinalityReason),
        weightedReason(s.weightedReason),
        reasonLength(s.reasonLength),
        pbImplied(s.pbImplied),
        pbProcessed(s.pbProcessed),
        pbHead(s.pbHead),
        conflictCardinality(s.conflictCardinality),
        conflictWeighted(s.conflictWeighted),
        conflictLiteral(s.conflictLiteral),
        termPosition(s.termPosition) {}
  decltype(PseudoBooleanSolver::cardinalityConstraints)& cardinalityConstraints;
  decltype(PseudoBooleanSolver::cardinalityOccurrences)& cardinalityOccurrences;
  decltype(PseudoBooleanSolver::weightedConstraints)& weightedConstraints;
  decltype(PseudoBooleanSolver::weightedOccurrences)& weightedOccurrences;
  decltype(PseudoBooleanSolver::weightedPositions)& weightedPositions;
  decltype(PseudoBooleanSolver::cardinalityReason)& cardinalityReason;
  decltype(PseudoBooleanSolver::weightedReason)& weightedReason;
  decltype(PseudoBooleanSolver::reasonLength)& reasonLength;
  decltype(PseudoBooleanSolver::pbImplied)& pbImplied;
  decltype(PseudoBooleanSolver::pbProcessed)& pbProcessed;
  decltype(PseudoBooleanSolver::pbHead)& pbHead;
  decltype(PseudoBooleanSolver::conflictCardinality)& conflictCardinality;
  decltype(PseudoBooleanSolver::conflictWeighted)& conflictWeighted;
  decltype(PseudoBooleanSolver::conflictLiteral)& conflictLiteral;
  decltype(PseudoBooleanSolver::termPosition)& termPosition;
};
inline PseudoBooleanTestAccess pbState(PseudoBooleanSolver& s) { return PseudoBooleanTestAccess(s); }
// Tests only read through a view of a const solver.
inline PseudoBooleanTestAccess pbState(const PseudoBooleanSolver& s) {
  return PseudoBooleanTestAccess(const_cast<PseudoBooleanSolver&>(s));
}

struct AspTestAccess {
  explicit AspTestAccess(AspSolver& s)
      : atomVariables(s.atomVariables),
        atomNames(s.atomNames),
        rules(s.rules),
        weightRules(s.weightRules),
        ruleOccurrences(s.ruleOccurrences),
        definingWeightRules(s.definingWeightRules),
        positiveWeightOccurrences(s.positiveWeightOccurrences),
        negativeWeightOccurrences(s.negativeWeightOccurrences),
        pendingAtoms(s.pendingAtoms),
        stamp(s.stamp),
        stampCounter(s.stampCounter),
        isFact(s.isFact),
        programHead(s.programHead),
        mergePosition(s.mergePosition),
        cyclicRules(s.cyclicRules),
        ruleBodyLiteral(s.ruleBodyLiteral),
        ruleInternalAtoms(s.ruleInternalAtoms),
        openInternalCount(s.openInternalCount),
        ruleHeadAtom(s.ruleHeadAtom),
        rulesWithBodyLiteral(s.rulesWithBodyLiteral),
        headRules(s.headRules),
        internalOccurrences(s.internalOccurrences),
        weightOfCyclicRule(s.weightOfCyclicRule),
        cyclicWeightRules(s.cyclicWeightRules),
        internalWeights(s.internalWeights),
        sourceRule(s.sourceRule),
        atomsToCheck(s.atomsToCheck),
        explanations(s.explanations),
        explanationIndex(s.explanationIndex),
        falsifiedAtoms(s.falsifiedAtoms),
        conflictExplanation(s.conflictExplanation),
        supportChanges(s.supportChanges),
        foundingStack(s.foundingStack),
        unfoundedSet(s.unfoundedSet),
        answerCount(s.answerCount),
        wantedAnswers(s.wantedAnswers),
        clauseBuffer(s.clauseBuffer) {}
  decltype(AspSolver::atomVariables)& atomVariables;
  decltype(AspSolver::atomNames)& atomNames;
  decltype(AspSolver::rules)& rules;
  decltype(AspSolver::weightRules)& weightRules;
  decltype(AspSolver::ruleOccurrences)& ruleOccurrences;
  decltype(AspSolver::definingWeightRules)& definingWeightRules;
  decltype(AspSolver::positiveWeightOccurrences)& positiveWeightOccurrences;
  decltype(AspSolver::negativeWeightOccurrences)& negativeWeightOccurrences;
  decltype(AspSolver::pendingAtoms)& pendingAtoms;
  decltype(AspSolver::stamp)& stamp;
  decltype(AspSolver::stampCounter)& stampCounter;
  decltype(AspSolver::isFact)& isFact;
  decltype(AspSolver::programHead)& programHead;
  decltype(AspSolver::mergePosition)& mergePosition;
  decltype(AspSolver::cyclicRules)& cyclicRules;
  decltype(AspSolver::ruleBodyLiteral)& ruleBodyLiteral;
  decltype(AspSolver::ruleInternalAtoms)& ruleInternalAtoms;
  decltype(AspSolver::openInternalCount)& openInternalCount;
  decltype(AspSolver::ruleHeadAtom)& ruleHeadAtom;
  decltype(AspSolver::rulesWithBodyLiteral)& rulesWithBodyLiteral;
  decltype(AspSolver::headRules)& headRules;
  decltype(AspSolver::internalOccurrences)& internalOccurrences;
  decltype(AspSolver::weightOfCyclicRule)& weightOfCyclicRule;
  decltype(AspSolver::cyclicWeightRules)& cyclicWeightRules;
  decltype(AspSolver::internalWeights)& internalWeights;
  decltype(AspSolver::sourceRule)& sourceRule;
  decltype(AspSolver::atomsToCheck)& atomsToCheck;
  decltype(AspSolver::explanations)& explanations;
  decltype(AspSolver::explanationIndex)& explanationIndex;
  decltype(AspSolver::falsifiedAtoms)& falsifiedAtoms;
  decltype(AspSolver::conflictExplanation)& conflictExplanation;
  decltype(AspSolver::supportChanges)& supportChanges;
  decltype(AspSolver::foundingStack)& foundingStack;
  decltype(AspSolver::unfoundedSet)& unfoundedSet;
  decltype(AspSolver::answerCount)& answerCount;
  decltype(AspSolver::wantedAnswers)& wantedAnswers;
  decltype(AspSolver::clauseBuffer)& clauseBuffer;
};
inline AspTestAccess aspState(AspSolver& s) { return AspTestAccess(s); }
// Tests only read through a view of a const solver.
inline AspTestAccess aspState(const AspSolver& s) { return AspTestAccess(const_cast<AspSolver&>(s)); }

}  // namespace tessar

#undef LAYER_FIELD
