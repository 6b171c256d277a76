// The core-guided MaxSAT driver.
//
// The open soft literals are solved as assumptions, heaviest weight level
// first. Each final conflict is a core: at least one of its soft literals is
// false in every model, so the lower bound grows by the level weight; the
// core is shrunk and handed to the configured strategy, which relaxes it
// with new constraints and soft literals of that weight. Every model met on
// the way may improve the upper bound; soft literals that the gap between
// the bounds no longer allows to be false are made hard. The run ends when a
// level yields no further core at the lowest weight, or when the hard part
// becomes unsatisfiable, which proves the best model optimal.
//
// Output: "o " for every growth of the lower bound, "c ub " for every better
// model, then "o " with the optimum, "s OPTIMUM FOUND" and the model line;
// or "s UNSATISFIABLE". An interrupt prints "s UNKNOWN" and ends with 1.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "maxsat/MaxSatSolver.h"
#include "options/Option.h"
#include "options/ProcessEnd.h"
#include "frontend/StatusLine.h"
#include "stats/Statistics.h"

namespace tessar {

// Runs in signal context: write(2) and _exit only.
void MaxSatSolver::interrupt() {
  statistics.finishedBySignal();
  static const char text[] = "s UNKNOWN\n";
  const char* rest = text;
  size_t left = sizeof text - 1;
  while (left > 0) {
    ssize_t written = write(STDOUT_FILENO, rest, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    rest += written;
    left -= size_t(written);
  }
  cdcl::endProcessImmediately(1);
}

void MaxSatSolver::addToLowerBound(int64_t amount) {
  lowerBound += amount;
  reportLowerBound(lowerBound);
}

void MaxSatSolver::reportLowerBound(int64_t bound) {
  std::printf("o %lld\n", static_cast<long long>(bound));
  std::fflush(stdout);
}

void MaxSatSolver::reportBetterModel(int64_t cost) {
  std::printf("c ub %lld\n", static_cast<long long>(cost));
  std::fflush(stdout);
}

void MaxSatSolver::reportUnsatisfiable() {
  blockTerminationSignals();
  writeStatusLine("s UNSATISFIABLE\n");
}

void MaxSatSolver::reportOptimum(int64_t optimum) {
  blockTerminationSignals();
  std::printf("o %lld\n", static_cast<long long>(optimum));
  std::fflush(stdout);
  writeStatusLine("s OPTIMUM FOUND\n");
  if (printOptimalModel) printBestModel();
}

void MaxSatSolver::backtrackToRoot() {
  backtrackTo(0);
  onBacktrack();
}

void MaxSatSolver::updateUpperBound() {
  if (localSearch) {
    improveAndUpdateUpperBound();
    return;
  }
  int64_t cost = lowerBound;
  if (inputCostBound) {
    cost = inputCostBase;
    for (int i = 0; i < inputSoftLiterals.size(); i++)
      if (isFalse(inputSoftLiterals[i])) cost += inputSoftWeights[i];
  } else {
    for (Literal l : softLiterals)
      if (isFalse(l)) cost += weights[cdcl::variableOf(l)];
  }
  if (cost >= upperBound) return;
  upperBound = cost;
  storeModel();
  if (bestModelPhases)
    for (Variable v = 0; v < variableCount(); v++) savedPhase[v] = values[v] == cdcl::valueFalse ? 1 : 0;
  reportBetterModel(cost);
}

int64_t MaxSatSolver::nextWeightBelow(int64_t limit) {
  int64_t next = limit;
  bool found = false;
  for (Literal l : softLiterals) {
    int64_t w = weights[cdcl::variableOf(l)];
    if (w != 0 && w < limit && (!found || w > next)) {
      next = w;
      found = true;
    }
  }
  return next;
}

int64_t MaxSatSolver::lightestSoftLiteralOf(const Vector<Literal>& coreLiterals) {
  int64_t lightest = INT64_MAX;
  for (Literal x : coreLiterals) {
    int64_t w = weights[cdcl::variableOf(x)];
    if (w < lightest) lightest = w;
  }
  return lightest;
}

int64_t MaxSatSolver::coarseLevelBelow(int64_t limit) {
  int64_t assumed = 0;
  for (Literal l : softLiterals)
    if (weights[cdcl::variableOf(l)] >= limit) assumed++;
  int64_t next = nextWeightBelow(limit);
  const int64_t heaviest = next;
  for (;;) {
    int64_t added = 0;
    for (Literal l : softLiterals) {
      int64_t w = weights[cdcl::variableOf(l)];
      if (w != 0 && w >= next && w < limit) added++;
    }
    if (added * 100 >= assumed * levelGainPercent) return next;
    int64_t lower = nextWeightBelow(next);
    if (lower == next) return next;
    // Weights far apart stay apart: merged into one level, a core that mixes
    // them weighs as much as its lightest literal, and the heavy literals
    // would be found again in core after core.
    if (lower < next / kLevelWeightRatio) return next;
    // Weights spread over one level split every core into small steps of
    // the bound: a level of weights 1..1000 raises it by about one per core.
    if (levelSpread > 0 && lower < heaviest / levelSpread) return next;
    next = lower;
  }
}

void MaxSatSolver::hardenSoftLiterals() {
  backtrackToRoot();
  dropSoftLiterals([this](Literal l, int64_t w) {
    if (w + lowerBound < upperBound) return false;
    // Falsifying it would cost at least the best model's cost.
    relaxationClause.clear();
    relaxationClause.push(l);
    addClauseVector(relaxationClause);
    weights[cdcl::variableOf(l)] = 0;
    return true;
  });
}

void MaxSatSolver::optimize() {
  const int n = variableCount();
  const int32_t phaseLimit = disjointCorePolicy != 0 ? n : INT32_MAX;
  variableLimit = phaseLimit;
  int64_t level = levelDiversityPercent > 0 ? diverseLevelBelow(INT64_MAX) : nextWeightBelow(INT64_MAX);

  for (;;) {
    hardenSoftLiterals();
    assumptions.clear();
    backtrackToRoot();
    dropSoftLiterals([&](Literal l, int64_t w) {
      if (w == 0) return true;
      if (w >= level && cdcl::variableOf(l) < variableLimit) assumptions.push(l);
      return false;
    });

    iterationStartConflicts = conflicts;
    iterationStartPropagations = propagations;
    iterationStartTime = cdcl::processCpuSeconds();
    if (statisticsOn()) statistics.stratumEntered(level);

    if (!assumptions.empty() || upperBound == INT64_MAX) {
      // A solve that outlasts its budget has stalled the lower bound: the
      // search turns to improving the best model (LinearSearch.cpp).
      const bool budgeted = linearSearchConflicts >= 0 && upperBound != INT64_MAX;
      if (budgeted) setConflictBudget(linearSearchConflicts);
      TruthValue result = SatSolver::solveOnce();
      if (budgeted) clearBudgets();
      if (interruptRequested.isSet()) return;
      if (budgeted && result == cdcl::valueUndefined) {
        if (!linearSearchFits()) {
          linearSearchConflicts = -1;  // the bounds need more than 32 bits
        } else {
          const int64_t bestBefore = upperBound;
          if (improveBestModel(linearPhaseConflicts) || interruptRequested.isSet()) return;
          // Back to the cores with twice the budget; the next turn grows
          // only if this one paid.
          auto doubled = [](int64_t budget) { return budget < INT32_MAX ? 2 * budget + 1 : int64_t(INT32_MAX); };
          linearSearchConflicts = doubled(linearSearchConflicts);
          if (upperBound < bestBefore) linearPhaseConflicts = doubled(linearPhaseConflicts);
        }
        continue;
      }
      if (result == cdcl::valueFalse) {
        backtrackToRoot();
        // Unsatisfiable without assumptions: nothing beats the best model.
        if (finalConflict.empty()) return;
        // With coarse levels a core may be heavier than its level: it
        // weighs as much as its lightest soft literal.
        const int64_t coreWeight =
            levelGainPercent > 0 || levelDiversityPercent > 0 ? lightestSoftLiteralOf(finalConflict) : level;
        addToLowerBound(coreWeight);
        finalConflict.copyTo(coreAtHand);
        if (statisticsOn()) statistics.coreFound(coreAtHand.size());
        minimizeCore(coreAtHand, coreWeight);
        trimCore(coreAtHand);
        if (statisticsOn()) statistics.coreShrunk(coreAtHand.size());
        if (coreAtHand.size() == 1) {
          // The soft literal is false in every model: it pays the core
          // weight, and any weight above it stays for the next core.
          lowerCoreWeight(coreAtHand[0], coreWeight);
          if (coreStrategy == &MaxSatSolver::coreOll) {
            reachTotalizerOutput(coreAtHand[0], coreWeight);
            exhaustTotalizer(rootOfTotalizerOutput(coreAtHand[0]));
          }
        } else if (coreAtHand.size() >= 2 && delayRelaxation) {
          deferCore(coreAtHand, coreWeight);
        } else if (coreAtHand.size() >= 2) {
          (this->*coreStrategy)(coreAtHand, coreWeight);
          if (coreStrategy == &MaxSatSolver::coreOll) exhaustTotalizer(lastTotalizerRoot);
        }
        coreAtHand.clear();
        continue;
      }
      if (result == cdcl::valueTrue) updateUpperBound();
    } else {
      solveStatus = cdcl::valueUndefined;
    }
    // No further core at this level: relax the cores it gave, whose new
    // soft literals may form cores at the same level.
    if (!pendingCores.empty()) {
      relaxPendingCores();
      if (interruptRequested.isSet()) return;
      continue;
    }

    // The disjoint phase of this level is over: solve it again with the
    // soft literals that core processing created.
    if (variableLimit == n && variableCount() > n) {
      variableLimit = INT32_MAX;
      continue;
    }
    if (softLiterals.empty()) return;
    int64_t next = levelDiversityPercent > 0 ? diverseLevelBelow(level)
                   : levelGainPercent > 0    ? coarseLevelBelow(level)
                                             : nextWeightBelow(level);
    if (next == level) return;
    variableLimit = phaseLimit;
    level = next;
  }
}

void MaxSatSolver::printBestModel() {
  if (!evaluationFormat) {
    printModelLine();
    return;
  }
  Vector<char> line;
  line.reserve(inputVariableCount + 3);
  line.push('v');
  line.push(' ');
  for (Variable v = 0; v < inputVariableCount; v++)
    line.push(v < model.size() && model[v] == cdcl::valueFalse ? '0' : '1');
  line.push('\n');
  std::fwrite(line.begin(), 1, size_t(line.size()), stdout);
  std::fflush(stdout);
}

TruthValue MaxSatSolver::solveOnce() {
  upperBound = INT64_MAX;
  assumptions.clear();
  if (plainCoresOnMax2Sat) applyShapeSettings();
  if (relaxationPairing != kPairNone) forgetPairingCandidates();
  // Relaxation and totalizer variables come after the input's: as
  // selectors they stay out of learnt clauses' LBD and watches.
  if (relaxationSelectors && selectorRuleHolds()) selectorThreshold = inputVariableCount - 1;
  settleStrictBudgetsByShape();
  settleExclusiveGroupsByShape();
  if (inputCostBound) {
    inputCostBase = lowerBound;
    softLiterals.copyTo(inputSoftLiterals);
    for (Literal l : softLiterals) inputSoftWeights.push(weights[cdcl::variableOf(l)]);
  }
  if (localSearch) snapshotHardClauses();
  TruthValue result = SatSolver::solveOnce();
  if (result == cdcl::valueFalse) {
    reportUnsatisfiable();
    return cdcl::valueFalse;
  }
  if (result == cdcl::valueTrue) updateUpperBound();
  // Only the library's terminate callback sets the flag in this mode; a
  // signal ends the process at once.
  if (interruptRequested.isSet()) return cdcl::valueUndefined;

  // Soft literals fixed at level 0 are settled once and for all.
  backtrackToRoot();
  dropSoftLiterals([this](Literal l, int64_t w) {
    if (isUnassigned(l)) return false;
    if (isFalse(l)) addToLowerBound(w);
    weights[cdcl::variableOf(l)] = 0;
    return true;
  });

  if (exclusiveGroupPercent >= 0) rewriteExclusiveGroups();
  processClauseCores();
  for (;;) {
    hardenSoftLiterals();
    optimize();
    if (interruptRequested.isSet()) return cdcl::valueUndefined;
    if (upperBound == INT64_MAX) {
      reportUnsatisfiable();
      return cdcl::valueFalse;
    }
    if (upperBound <= lowerBound) break;
    // Optimisation ended with a gap when every soft literal was hardened or
    // the hard part became unsatisfiable: unless one more solve finds a
    // model, none is cheaper than the best one.
    if (!consistent) {
      solveStatus = cdcl::valueFalse;
      lowerBound = upperBound;
      break;
    }
    TruthValue last = SatSolver::solveOnce();
    if (interruptRequested.isSet()) return cdcl::valueUndefined;
    if (last != cdcl::valueTrue) {
      lowerBound = upperBound;
      break;
    }
    updateUpperBound();
    if (upperBound <= lowerBound) break;
    // A model that the bounds do not settle: optimise on rather than report it.
  }
  reportOptimum(lowerBound);
  return cdcl::valueTrue;
}

}  // namespace tessar
