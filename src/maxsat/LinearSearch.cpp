// Core-boosted linear search: when core-guided search stalls, the relaxed
// objective (the open soft literals with their remaining weights, above the
// proven lower bound) is bounded below the best cost by one weighted
// constraint, and each better model tightens the bound, until no model
// beats the best one: then it is optimal.
//
// The core-guided state is never returned to, so the bound constraints need
// no activation literal. The relaxed objective of a model is at most its
// real cost for the cheapest setting of the relaxation variables, so the
// bound excludes no better model. When models are priced on the input's soft
// literals (oll's outputs may undercharge), that cost is bounded too, so
// that every model the search finds is better than the last.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

namespace {

int64_t totalOf(const Vector<int64_t>& values) {
  int64_t total = 0;
  for (int64_t v : values) {
    if (v > INT32_MAX - total) return INT64_MAX;
    total += v;
  }
  return total;
}

}  // namespace

bool MaxSatSolver::linearSearchFits() {
  objectiveWeights.clear();
  for (Literal l : softLiterals) objectiveWeights.push(weights[cdcl::variableOf(l)]);
  if (totalOf(objectiveWeights) > INT32_MAX) return false;
  return !inputCostBound || totalOf(inputSoftWeights) <= INT32_MAX;
}

bool MaxSatSolver::addCostAtMost(const Vector<Literal>& literals, const Vector<int64_t>& literalWeights,
                                 int64_t limit) {
  if (limit < 0) {
    consistent = false;
    return false;
  }
  // The weight of the false literals at most `limit` is the weight of the
  // true ones at least total - limit.
  WeightedConstraint bound;
  int64_t total = 0;
  for (int i = 0; i < literals.size(); i++) {
    if (literalWeights[i] == 0) continue;
    bound.literals.push(literals[i]);
    bound.coefficients.push(int32_t(literalWeights[i]));
    total += literalWeights[i];
  }
  if (total <= limit) return true;
  bound.bound = int32_t(total - limit);
  return addWeighted(bound);
}

void MaxSatSolver::linearSearch() {
  linearSearchConflicts = -1;  // the core-guided phase does not resume
  for (;;) {
    hardenSoftLiterals();
    if (upperBound <= lowerBound || !consistent) return;
    objectiveLiterals.clear();
    objectiveWeights.clear();
    for (Literal l : softLiterals) {
      objectiveLiterals.push(l);
      objectiveWeights.push(weights[cdcl::variableOf(l)]);
    }
    if (!addCostAtMost(objectiveLiterals, objectiveWeights, upperBound - 1 - lowerBound)) return;
    if (inputCostBound && !addCostAtMost(inputSoftLiterals, inputSoftWeights, upperBound - 1 - inputCostBase))
      return;

    assumptions.clear();
    const int64_t before = upperBound;
    // Without assumptions, false clears the consistency flag: the bound
    // admits no model, so the best one is optimal.
    if (SatSolver::solveOnce() != cdcl::valueTrue || interruptRequested.isSet()) return;
    updateUpperBound();
    if (upperBound >= before) return;  // cannot happen while both bounds hold
  }
}

}  // namespace tessar
