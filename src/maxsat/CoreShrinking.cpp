// Shrinking a core before it is relaxed: a smaller core gives a tighter
// relaxation. trimCore solves the core's own soft literals again until the
// final conflict stops shrinking; minimizeCore searches for a subset that is
// still a core, by a progression over the core's literals, within a conflict
// budget sized from the solve that found the core.
//
// Both rely on the engine's final-conflict order (the failed assumption
// first, then the others in decreasing trail order), so that the core read
// from its last literal backwards follows the assumption order.
#include "maxsat/MaxSatSolver.h"
#include "options/Option.h"
#include "stats/Statistics.h"

namespace tessar {

namespace {

// Keeps, among the first `count` entries of `list`, those whose negation is
// in the core, reading the core from its last literal backwards; the rest
// of the list is dropped.
void filterAgainstCore(Vector<Literal>& list, int count, const Vector<Literal>& core) {
  int kept = 0;
  int next = core.size() - 1;
  for (int i = 0; i < count && next >= 0; i++) {
    if (list[i] != cdcl::negate(core[next])) continue;
    list[kept++] = list[i];
    next--;
  }
  list.truncate(kept);
}

}  // namespace

void MaxSatSolver::trimCore(Vector<Literal>& core) {
  if (core.size() <= 1 || !trimCores) return;
  const TrimmingTimer timer;
  for (int pass = 1;; pass++) {
    assumptions.clear();
    for (Literal l : core) assumptions.push(cdcl::negate(l));
    TruthValue result = SatSolver::solveOnce();
    backtrackToRoot();
    // Only an unsatisfiable clause set ends here: keep the core we had.
    if (result != cdcl::valueFalse || finalConflict.empty()) return;
    if (finalConflict.size() <= 1) {
      finalConflict.copyTo(core);
      return;
    }
    if (finalConflict.size() < assumptions.size()) {
      finalConflict.copyTo(core);
      continue;
    }
    // No progress: an odd pass keeps the core in assumption order, an even
    // one takes the engine's order.
    if (pass % 2 == 0) finalConflict.copyTo(core);
    return;
  }
}

void MaxSatSolver::minimizeCore(Vector<Literal>& core, int64_t w) {
  if (core.size() <= 1) return;
  uint64_t spent = conflicts - iterationStartConflicts;
  // At most what the core's own solve spent; halving stops at `rate`.
  uint64_t budget = spent;
  uint64_t rate = 0;
  if (minimizeBudgetCap >= 0) {
    // A fixed cap in conflicts, halved down to a sixteenth of it.
    if (budget > uint64_t(minimizeBudgetCap)) budget = uint64_t(minimizeBudgetCap);
    rate = uint64_t(minimizeBudgetCap) / 16;
  } else {
    // At most 30 seconds' worth at the core's rate, halved down to one
    // second's worth.
    double elapsed = cdcl::processCpuSeconds() - iterationStartTime;
    if (elapsed > 0) {
      double capped = 30.0 * double(spent) / elapsed;
      if (capped < double(budget)) budget = uint64_t(capped);
    }
    rate = elapsed > 0 ? uint64_t(double(spent) / elapsed) : 0;
  }

  trimCore(core);
  if (budget == 0) return;

  Vector<Literal> candidates;
  for (Literal l : core) candidates.push(cdcl::negate(l));
  assumptions.clear();
  int fixed = 0;
  int step = 1;

  const uint64_t start = conflicts;
  // The share of `spent`, without overflow.
  const uint64_t allowed =
      spent / 100 * uint64_t(minimizeSharePercent) + spent % 100 * uint64_t(minimizeSharePercent) / 100;
  // A smaller core cannot help once the bounds meet.
  while (lowerBound + w < upperBound) {
    if (minimizeBudgetCap >= 0 && conflicts - start > allowed) break;
    if (fixed + step < candidates.size()) {
      int before = assumptions.size();
      while (assumptions.size() < fixed + step) assumptions.push(candidates[assumptions.size()]);
      setConflictBudget(int64_t(budget));
      const bool endsPeriod = budgetEndsPeriod;
      budgetEndsPeriod = endsPeriod || strictMinimizeBudget;
      TruthValue result = solveWithFreshRestartAverages([this] { return SatSolver::solveOnce(); });
      budgetEndsPeriod = endsPeriod;
      clearBudgets();

      if (result == cdcl::valueFalse) {
        if (finalConflict.empty()) {
          // The clause set itself is unsatisfiable; the core at hand stands.
          backtrackToRoot();
          break;
        }
        if (budget > rate) budget >>= 1;
        // trimCore solves under the core alone; the probe's prefix is kept.
        Vector<Literal> probe;
        parkAssumptions(probe);
        backtrackToRoot();
        finalConflict.copyTo(core);
        trimCore(core);
        restoreAssumptions(probe);
        filterAgainstCore(assumptions, before, core);
        fixed = assumptions.size();
        filterAgainstCore(candidates, candidates.size(), core);
        step = 1;
      } else {
        if (result == cdcl::valueTrue) updateUpperBound();
        step *= 2;
      }
      backtrackToRoot();
    } else {
      if (step == 1) break;
      fixed = assumptions.size();
      step = 1;
      if (budget > rate) budget >>= 1;
    }
  }
}

}  // namespace tessar
