// Construction: the engine copies the values of its options once, so later
// changes to an option do not affect an existing engine.
#include "engine/Solver.h"

#include "options/OptionTable.h"

namespace cdcl {

namespace {

// Words of the arena reserved at construction (grown from 0 by the arena
// rule until it exceeds 2^20 - 1 words: 1,114,192 words).
constexpr uint32_t initialArenaWords = 1048576;

}  // namespace

Solver::Solver()
    : ccminMode(options::ccminMode()),
      phaseSaving(options::phaseSaving()),
      minLBDFrozenClause(options::minLBDFrozenClause()),
      minSizeMinimizingClause(options::minSizeMinimizingClause()),
      minLBDMinimizingClause(options::minLBDMinimizingClause()),
      restartFactor(options::restartFactor()),
      blockFactor(options::blockFactor()),
      firstReduceDB(options::firstReduceDB()),
      incReduceDB(options::incReduceDB()),
      specialIncReduceDB(options::specialIncReduceDB()),
      variableDecay(options::variableDecay()),
      maxVariableDecay(options::maxVariableDecay()),
      clauseDecay(options::clauseDecay()),
      randomFrequency(options::randomFrequency()),
      randomSeed(options::randomSeed()),
      randomInitialActivity(options::randomInitialActivity()),
      garbageFraction(options::garbageFraction()),
      decisionHeap(variableActivity),
      reduceInterval(options::firstReduceDB()) {
  arena.reserveWords(initialArenaWords);
  lbdQueue.initialise(options::lbdQueueSize());
  trailQueue.initialise(options::trailQueueSize());
}

// Every member is copied; the decision heap is then pointed at this
// engine's own activity table.
Solver::Solver(const Solver& other)
    : Clone(other),
      ccminMode(other.ccminMode),
      phaseSaving(other.phaseSaving),
      minLBDFrozenClause(other.minLBDFrozenClause),
      minSizeMinimizingClause(other.minSizeMinimizingClause),
      minLBDMinimizingClause(other.minLBDMinimizingClause),
      restartFactor(other.restartFactor),
      blockFactor(other.blockFactor),
      firstReduceDB(other.firstReduceDB),
      incReduceDB(other.incReduceDB),
      specialIncReduceDB(other.specialIncReduceDB),
      variableDecay(other.variableDecay),
      maxVariableDecay(other.maxVariableDecay),
      clauseDecay(other.clauseDecay),
      randomFrequency(other.randomFrequency),
      randomSeed(other.randomSeed),
      randomInitialActivity(other.randomInitialActivity),
      garbageFraction(other.garbageFraction),
      arena(other.arena),
      longWatches(other.longWatches),
      binaryWatches(other.binaryWatches),
      singleWatches(other.singleWatches),
      clauses(other.clauses),
      learntClauses(other.learntClauses),
      singleWatchedClauses(other.singleWatchedClauses),
      values(other.values),
      reasonAndLevel(other.reasonAndLevel),
      savedPhase(other.savedPhase),
      isDecisionVariable(other.isDecisionVariable),
      variableActivity(other.variableActivity),
      analysisMark(other.analysisMark),
      levelStamp(other.levelStamp),
      decisionHeap(other.decisionHeap),
      trail(other.trail),
      trailLimits(other.trailLimits),
      propagationHead(other.propagationHead),
      consistent(other.consistent),
      lbdQueue(other.lbdQueue),
      trailQueue(other.trailQueue),
      lbdSum(other.lbdSum),
      restartConflictCount(other.restartConflictCount),
      reduceInterval(other.reduceInterval),
      reduceRound(other.reduceRound),
      randomPolarity(other.randomPolarity),
      variableIncrement(other.variableIncrement),
      clauseIncrement(other.clauseIncrement),
      currentStamp(other.currentStamp),
      progressEstimate(other.progressEstimate),
      progressMark(other.progressMark),
      lastLevelLiterals(other.lastLevelLiterals),
      redundancyStack(other.redundancyStack),
      toClear(other.toClear),
      removeSatisfiedInputs(other.removeSatisfiedInputs),
      lastSimplifyTrailSize(other.lastSimplifyTrailSize),
      rootSimplifyBudget(other.rootSimplifyBudget),
      incrementalMode(other.incrementalMode),
      selectorThreshold(other.selectorThreshold),
      assumptions(other.assumptions),
      finalConflict(other.finalConflict),
      model(other.model),
      scratchClause(other.scratchClause),
      conflictBudget(other.conflictBudget),
      propagationBudget(other.propagationBudget),
      interruptRequested(other.interruptRequested),
      decisionVariableCount(other.decisionVariableCount),
      propagations(other.propagations),
      inputLiteralCount(other.inputLiteralCount),
      learntLiteralCount(other.learntLiteralCount),
      restarts(other.restarts),
      conflicts(other.conflicts),
      decisions(other.decisions),
      randomDecisions(other.randomDecisions),
      blockedRestarts(other.blockedRestarts),
      distinctBlockedRestarts(other.distinctBlockedRestarts),
      lastBlockedRestart(other.lastBlockedRestart),
      unitLearnts(other.unitLearnts),
      lbd2Learnts(other.lbd2Learnts),
      binaryLearnts(other.binaryLearnts),
      inputClausesUsed(other.inputClausesUsed),
      literalsBeforeMinimisation(other.literalsBeforeMinimisation),
      literalsAfterMinimisation(other.literalsAfterMinimisation),
      binaryMinimisations(other.binaryMinimisations),
      reductions(other.reductions),
      removedLearnts(other.removedLearnts),
      solveCalls(other.solveCalls) {
  decisionHeap.rebindActivity(variableActivity);
  trail.reserve(variableCount());
}

Solver::~Solver() = default;

Clone* Solver::clone() const { return new Solver(*this); }

}  // namespace cdcl
