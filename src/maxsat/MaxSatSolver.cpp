// Construction of the MaxSAT front end: the option values it keeps, the
// core-processing strategy, the disjoint-core policy, and the per-variable
// weight table that follows every variable creation.
#include "maxsat/MaxSatSolver.h"

#include <cstdio>
#include <cstdlib>

#include "options/OptionTable.h"
#include "options/ProcessEnd.h"

namespace tessar {

namespace {

struct StrategyEntry {
  const char* name;
  MaxSatSolver::CoreStrategy routine;
};

// In the order of the maxsat-strat choices, so that the option's selected
// index picks the routine.
const StrategyEntry strategies[] = {
    {"one", &MaxSatSolver::coreOne},
    {"one-2", &MaxSatSolver::coreOne2},
    {"one-neg", &MaxSatSolver::coreOneNeg},
    {"one-wc", &MaxSatSolver::coreOneWc},
    {"one-neg-wc", &MaxSatSolver::coreOneNegWc},
    {"one-pmres", &MaxSatSolver::coreOnePmres},
    {"one-pmres-2", &MaxSatSolver::coreOnePmres2},
    {"pmres", &MaxSatSolver::corePmres},
    {"pmres-reverse", &MaxSatSolver::corePmresReverse},
    {"pmres-log", &MaxSatSolver::corePmresLog},
    {"pmres-split-conj", &MaxSatSolver::corePmresSplitConj},
    {"kdyn", &MaxSatSolver::coreKdyn},
    {"oll", &MaxSatSolver::coreOll},
};

constexpr int strategyCount = int(sizeof strategies / sizeof strategies[0]);

}  // namespace

MaxSatSolver::CoreStrategy MaxSatSolver::strategyOfChoice(int index) {
  return index >= 0 && index < strategyCount ? strategies[index].routine : nullptr;
}

const char* MaxSatSolver::strategyNameOfChoice(int index) {
  return index >= 0 && index < strategyCount ? strategies[index].name : nullptr;
}

int MaxSatSolver::strategyChoiceCount() { return strategyCount; }

namespace {

// The value of an option under maxsat-fast: the switch's own, unless the
// command line gave the option.
template <class OptionType, class Value>
Value fastOr(const OptionType& option, Value fastValue) {
  return cdcl::options::maxsatFast() && !option.given ? fastValue : Value(option());
}

}  // namespace

MaxSatSolver::MaxSatSolver()
    : chunkParameter(cdcl::options::maxsatTag()), printOptimalModel(cdcl::options::maxsatPrintModel()) {
  const bool fastStrategy = cdcl::options::maxsatFast() && !cdcl::options::maxsatStrategy.given;
  coreStrategy = fastStrategy ? &MaxSatSolver::coreOll : strategyOfChoice(cdcl::options::maxsatStrategy());
  if (coreStrategy == nullptr) {
    // A routine that is not part of this build: refuse before reading input.
    std::fprintf(stderr, "ERROR! MaxSAT strategy \"%s\" is not available.\n",
                 cdcl::options::maxsatStrategy.selectedName());
    cdcl::endProcess(1);
  }
  localSearch = fastOr(cdcl::options::maxsatLocalSearch, false);
  // oll charges false soft literals of a core only up to the outputs that
  // cores have reached, so a model's relaxed cost may fall short of its
  // real cost: its bounds must come from the input's soft literals.
  // The rewrite of exclusive groups leaves a group's new soft literal free
  // to be false when a member is true: the relaxed cost of a model may then
  // exceed its real cost.
  exclusiveGroupPercent = fastOr(cdcl::options::maxsatExclusiveGroups, 90);
  exclusiveGroupsByShape = cdcl::options::maxsatFast() && !cdcl::options::maxsatExclusiveGroups.given;
  inputCostBound = fastOr(cdcl::options::maxsatInputCost, true) || coreStrategy == &MaxSatSolver::coreOll ||
                   localSearch || exclusiveGroupPercent >= 0;
  bestModelPhases = fastOr(cdcl::options::maxsatBestPhase, false);
  linearSearchConflicts = fastOr(cdcl::options::maxsatLinearSearch, -1);
  linearPhaseConflicts = linearSearchConflicts;
  minimizeBudgetCap = fastOr(cdcl::options::maxsatMinimizeBudget, 1000);
  minimizeSharePercent = cdcl::options::maxsatMinimizeShare();
  trimCores = cdcl::options::maxsatTrim();
  relaxationSelectors = fastOr(cdcl::options::maxsatSelectors, true);
  selectorRule = fastOr(cdcl::options::maxsatSelectorRule, 1);
  levelGainPercent = fastOr(cdcl::options::maxsatLevelGain, 300);
  levelSpread = fastOr(cdcl::options::maxsatLevelSpread, 4);
  levelDiversityPercent = fastOr(cdcl::options::maxsatLevelDiversity, 0);
  exhaustConflicts = fastOr(cdcl::options::maxsatExhaust, 1000);
  nativeOutputs = fastOr(cdcl::options::maxsatNativeOutputs, false);
  mergeTotalizers = cdcl::options::maxsatMerge();
  plainCoresOnMax2Sat = fastOr(cdcl::options::maxsatMax2SatPlain, true);
  relaxationPairing = fastOr(cdcl::options::maxsatPairRelaxation, kPairXor);
  // The choices off, min, all, long, in that order; long is settled once
  // the input is read.
  strictBudgetChoice = fastOr(cdcl::options::maxsatStrictBudget, kStrictLong);
  strictMinimizeBudget = strictBudgetChoice == kStrictMinimize || strictBudgetChoice == kStrictAll;
  budgetEndsPeriod = strictBudgetChoice == kStrictAll;
  delayRelaxation = coreStrategy == &MaxSatSolver::coreOll && cdcl::options::maxsatDelayRelaxation();
  // Core solves under many assumptions gain from long periods between
  // restarts: a smaller factor restarts less often.
  setRestartFactor(fastOr(cdcl::options::restartFactor, 0.3));
  // The choices no, pre, all are the policies 0, 1, 2.
  disjointCorePolicy = cdcl::options::maxsatDisjointCores();
  setIncrementalMode();
  // One optimum is reported whatever the option n says; mode asp freezes
  // its named atoms itself.
  freezeInputsForEnumeration = false;
}

MaxSatSolver::~MaxSatSolver() {}

void MaxSatSolver::addVariable() {
  PseudoBooleanSolver::addVariable();
  weights.push(0);
}

TruthValue MaxSatSolver::solve(int) { return solveOnce(); }

bool MaxSatSolver::selectorRuleHolds() const {
  if (selectorRule == 1) {
    // Relaxation variables of soft clauses lie beyond the input's count:
    // under many assumptions on them, keeping them out of the learnt
    // clauses' LBD pays; where the soft literals are input variables, the
    // totalizer variables are better counted like any other.
    for (Literal l : softLiterals)
      if (cdcl::variableOf(l) >= inputVariableCount) return true;
    return false;
  }
  if (selectorRule == 2) {
    for (Literal l : softLiterals)
      if (weights[cdcl::variableOf(l)] != weights[cdcl::variableOf(softLiterals[0])]) return false;
  }
  return true;
}

}  // namespace tessar
