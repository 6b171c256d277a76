// The single access point of the unit tests to the private state of the
// layers: references to their data members, so that a test can check what an
// operation left behind or set up a state directly.
//   engineState(solver).trail, simpState(solver).occurrences,
//   pbState(solver).pbHead, maxsatState(solver).weights, aspState(solver).sourceRule
#pragma once

#include "asp/AspSolver.h"
#include "maxsat/MaxSatSolver.h"
#include "pb/PseudoBooleanSolver.h"
#include "simp/SimpSolver.h"

// A reference member bound to the field of the same name of `layer`.
#define LAYER_FIELD(name) decltype(Layer::name)& name = layer.name

// The view of a layer's state from a solver, and from a const solver, which
// tests only read through.
#define LAYER_VIEW(function, Access)                             \
  inline Access function(Access::Layer& s) { return Access{s}; } \
  inline Access function(const Access::Layer& s) { return Access{const_cast<Access::Layer&>(s)}; }

namespace cdcl {

// Gives a test named references into one Solver. Building it as SolverTestAccess{s} sets only the
// first member, layer; each later reference is then filled by its own default initializer from
// layer. This needs the struct to stay a plain aggregate: a private data member would stop
// Access{s} from compiling. The view holds no solver state itself, so a copy of it refers to the
// same solver, and the solver must outlive every use of the references.
struct SolverTestAccess {
  using Layer = Solver;
  // Must stay the first data member. Members are initialized in declaration order and the ones
  // below read layer, so a field placed above it would bind through a reference that is not yet
  // set.
  Layer& layer;
  // The field name serves both as the member looked up in Layer and as the name the test uses, so
  // renaming a field in the solver gives a compile error here rather than a stale view.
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
  // The reference names the solver's own field, not the view's. After auto& t =
  // engineState(s).trail the temporary view is gone, yet t still follows the solver; plain auto t
  // would instead keep a copy from that moment.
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
  LAYER_FIELD(budgetEndsPeriod);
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
  // A member function cannot be bound by LAYER_FIELD, so this one is forwarded by hand. Each call
  // asks the solver anew.
  ActivityOrder decisionOrder() const { return layer.decisionOrder(); }
};
// Defines two overloads of engineState, one for Solver& and one for const Solver&. Both return the
// same view type, so keeping to reads on a const solver is a rule the test has to follow, not one
// the compiler checks. They are inline so that several test sources can include the header.
LAYER_VIEW(engineState, SolverTestAccess)

struct SimpTestAccess {
  using Layer = SimpSolver;
  // First for the same reason as in SolverTestAccess: the references below are initialized from
  // it.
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
// The argument type is SimpSolver, so this view cannot be made from an object that is only known
// as a Solver.
LAYER_VIEW(simpState, SimpTestAccess)

}  // namespace cdcl

namespace tessar {

// Repeats the pattern for another layer by changing only the Layer alias. LAYER_FIELD looks its
// names up through that alias, and LAYER_VIEW takes the parameter type of its functions from it,
// so both macros work unchanged in this namespace.
struct PseudoBooleanTestAccess {
  using Layer = PseudoBooleanSolver;
  Layer& layer;
  LAYER_FIELD(cardinalityConstraints);
  LAYER_FIELD(cardinalityOccurrences);
  LAYER_FIELD(weightedConstraints);
  LAYER_FIELD(weightedOccurrences);
  LAYER_FIELD(weightedPositions);
  LAYER_FIELD(cardinalityReason);
  LAYER_FIELD(weightedReason);
  LAYER_FIELD(reasonLength);
  LAYER_FIELD(pbImplied);
  LAYER_FIELD(pbProcessed);
  // A write through the view reaches the field directly, with no solver method in between. Setting
  // pbHead leaves pbImplied and pbProcessed as they were, so a test that sets up a state by hand
  // has to give related fields matching values itself.
  LAYER_FIELD(pbHead);
  LAYER_FIELD(conflictCardinality);
  LAYER_FIELD(conflictWeighted);
  LAYER_FIELD(conflictLiteral);
  LAYER_FIELD(termPosition);
};
LAYER_VIEW(pbState, PseudoBooleanTestAccess)

struct MaxSatTestAccess {
  using Layer = MaxSatSolver;
  Layer& layer;
  LAYER_FIELD(softLiterals);
  LAYER_FIELD(weights);
  LAYER_FIELD(lowerBound);
  LAYER_FIELD(upperBound);
  LAYER_FIELD(coreStrategy);
  LAYER_FIELD(disjointCorePolicy);
  LAYER_FIELD(variableLimit);
  LAYER_FIELD(iterationStartConflicts);
  LAYER_FIELD(iterationStartPropagations);
  LAYER_FIELD(iterationStartTime);
  LAYER_FIELD(declaredClauseCount);
  LAYER_FIELD(chunkParameter);
  LAYER_FIELD(printOptimalModel);
  LAYER_FIELD(evaluationFormat);
  LAYER_FIELD(softLiteralPosition);
  LAYER_FIELD(softWeightTotal);
  LAYER_FIELD(relaxationClause);
  LAYER_FIELD(coreAtHand);
  LAYER_FIELD(totalizerNodes);
  LAYER_FIELD(totalizerRootOf);
  LAYER_FIELD(totalizerCountOf);
  LAYER_FIELD(inputCostBound);
  LAYER_FIELD(inputCostBase);
  LAYER_FIELD(inputSoftLiterals);
  LAYER_FIELD(inputSoftWeights);
  LAYER_FIELD(bestModelPhases);
  LAYER_FIELD(minimizeBudgetCap);
  LAYER_FIELD(levelGainPercent);
  LAYER_FIELD(levelDiversityPercent);
  LAYER_FIELD(relaxationSelectors);
  LAYER_FIELD(exhaustConflicts);
  LAYER_FIELD(lastTotalizerRoot);
  LAYER_FIELD(nativeOutputs);
  LAYER_FIELD(mergeTotalizers);
  LAYER_FIELD(relaxationPairing);
  LAYER_FIELD(exclusiveGroupPercent);
};
// Each call builds a fresh view, which costs a set of reference bindings and copies none of the
// fields, however large the containers behind them are.
LAYER_VIEW(maxsatState, MaxSatTestAccess)

struct AspTestAccess {
  using Layer = AspSolver;
  Layer& layer;
  LAYER_FIELD(atomVariables);
  LAYER_FIELD(atomNames);
  LAYER_FIELD(rules);
  LAYER_FIELD(weightRules);
  LAYER_FIELD(ruleOccurrences);
  LAYER_FIELD(definingWeightRules);
  LAYER_FIELD(positiveWeightOccurrences);
  LAYER_FIELD(negativeWeightOccurrences);
  LAYER_FIELD(pendingAtoms);
  LAYER_FIELD(stamp);
  LAYER_FIELD(stampCounter);
  LAYER_FIELD(isFact);
  LAYER_FIELD(programHead);
  LAYER_FIELD(mergePosition);
  LAYER_FIELD(cyclicRules);
  LAYER_FIELD(ruleBodyLiteral);
  LAYER_FIELD(ruleInternalAtoms);
  LAYER_FIELD(openInternalCount);
  LAYER_FIELD(ruleHeadAtom);
  LAYER_FIELD(rulesWithBodyLiteral);
  LAYER_FIELD(headRules);
  LAYER_FIELD(internalOccurrences);
  LAYER_FIELD(weightOfCyclicRule);
  LAYER_FIELD(cyclicWeightRules);
  LAYER_FIELD(internalWeights);
  LAYER_FIELD(sourceRule);
  LAYER_FIELD(atomsToCheck);
  LAYER_FIELD(explanations);
  LAYER_FIELD(explanationIndex);
  LAYER_FIELD(falsifiedAtoms);
  LAYER_FIELD(conflictExplanation);
  LAYER_FIELD(supportChanges);
  LAYER_FIELD(foundingStack);
  LAYER_FIELD(unfoundedSet);
  LAYER_FIELD(answerCount);
  LAYER_FIELD(wantedAnswers);
  LAYER_FIELD(clauseBuffer);
};
// A view for a further layer has to be defined before the end of this header, because both macros
// are undefined there to keep their names out of the tests that include it.
LAYER_VIEW(aspState, AspTestAccess)

}  // namespace tessar

#undef LAYER_FIELD
#undef LAYER_VIEW
