// A cheap local search that improves each model before it is priced: flip
// the variable of a falsified soft literal when no hard clause loses its
// last true literal; when exactly one clause would, also flip one of that
// clause's other variables to repair it, if the pair still gains. Flips
// only ever lower the cost, so a few sweeps reach a local optimum.
//
// The hard clauses are a copy of the engine's clauses as they stand before
// core processing (after preprocessing), so relaxation constraints play no
// part; variables the engine has fixed at level 0 never flip, which keeps
// every root unit and the clauses it satisfied. The eliminated variables
// are completed as for any model. Costs are the input soft literals'.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

using cdcl::isNegative;
using cdcl::negate;
using cdcl::variableOf;

namespace {

constexpr int maximumSweeps = 4;

}  // namespace

void MaxSatSolver::snapshotHardClauses() {
  const int n = variableCount();
  hardOccurrences.growTo(2 * n);
  hardStart.push(0);
  for (ClauseRef ref : clauses) {
    const cdcl::Clause& c = arena[ref];
    if (!c.isLive()) continue;
    const int32_t id = hardStart.size() - 1;
    for (int i = 0; i < int(c.size); i++) {
      hardLiterals.push(c[i]);
      hardOccurrences[c[i]].push(id);
    }
    hardStart.push(hardLiterals.size());
  }
  trueLiteralCount.growTo(hardStart.size() - 1, 0);
  softWeightOfLiteral.growTo(2 * n, 0);
  for (int i = 0; i < inputSoftLiterals.size(); i++) softWeightOfLiteral[inputSoftLiterals[i]] += inputSoftWeights[i];
}

// The cost saved by flipping v: the weight of its literal that becomes true
// less that of the one that becomes false.
int64_t MaxSatSolver::flipGain(Variable v) const {
  Literal trueNow = cdcl::makeLiteral(v, searchValues[v] == cdcl::valueFalse);
  return softWeightOfLiteral[negate(trueNow)] - softWeightOfLiteral[trueNow];
}

bool MaxSatSolver::flipVariable(Variable v) {
  Literal trueNow = cdcl::makeLiteral(v, searchValues[v] == cdcl::valueFalse);
  brokenScratch.clear();
  for (int32_t c : hardOccurrences[trueNow])
    if (--trueLiteralCount[c] == 0) brokenScratch.push(c);
  for (int32_t c : hardOccurrences[negate(trueNow)]) trueLiteralCount[c]++;
  searchValues[v] ^= 1;
  return brokenScratch.empty();
}

// Flipping back restores every count, and breaks nothing.
void MaxSatSolver::undoFlip(Variable v) { flipVariable(v); }

void MaxSatSolver::improveAndUpdateUpperBound() {
  const int n = softWeightOfLiteral.size() / 2;
  searchValues.growTo(n);
  for (Variable v = 0; v < n; v++) searchValues[v] = values[v];
  // A variable that may flip: assigned, and not fixed at level 0.
  auto movable = [this](Variable v) { return !cdcl::isUndefined(searchValues[v]) && levelOf(v) > 0; };
  auto holds = [this](Literal l) { return searchValues[variableOf(l)] == (isNegative(l) ? 1 : 0); };

  const int clauseCount = hardStart.size() - 1;
  for (int c = 0; c < clauseCount; c++) {
    int count = 0;
    for (int i = hardStart[c]; i < hardStart[c + 1]; i++) count += holds(hardLiterals[i]) ? 1 : 0;
    trueLiteralCount[c] = count;
  }

  for (int sweep = 0; sweep < maximumSweeps; sweep++) {
    bool improved = false;
    for (Literal s : inputSoftLiterals) {
      Variable v = variableOf(s);
      if (holds(s) || !movable(v)) continue;
      int64_t gain = flipGain(v);
      if (gain <= 0) continue;
      if (flipVariable(v)) {
        improved = true;
        continue;
      }
      bool repaired = false;
      if (brokenScratch.size() == 1) {
        // Every literal of the broken clause is false: make one true.
        const int32_t broken = brokenScratch[0];
        for (int i = hardStart[broken]; i < hardStart[broken + 1] && !repaired; i++) {
          Variable u = variableOf(hardLiterals[i]);
          if (u == v || !movable(u) || gain + flipGain(u) <= 0) continue;
          if (flipVariable(u)) {
            repaired = true;
          } else {
            undoFlip(u);
          }
        }
      }
      if (repaired) {
        improved = true;
      } else {
        undoFlip(v);
      }
    }
    if (!improved) break;
  }

  int64_t cost = inputCostBase;
  for (int i = 0; i < inputSoftLiterals.size(); i++)
    if (!holds(inputSoftLiterals[i])) cost += inputSoftWeights[i];
  if (cost >= upperBound) return;
  upperBound = cost;
  const int count = variableCount();
  model.growTo(count);
  for (Variable v = 0; v < count; v++) model[v] = v < n ? searchValues[v] : values[v];
  completeModel();
  if (bestModelPhases)
    for (Variable v = 0; v < count; v++) savedPhase[v] = model[v] == cdcl::valueFalse ? 1 : 0;
  reportBetterModel(cost);
}

}  // namespace tessar
