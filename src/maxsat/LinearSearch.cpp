// Core-boosted linear search: when a core-finding solve stalls, the search
// turns for a while to models below the best cost. The relaxed objective
// (the open soft literals with their remaining weights, above the proven
// lower bound) is bounded below the best cost by one weighted constraint,
// and each better model tightens the bound. When the bound admits no
// model, the best one is optimal; when the budget ends first, core-guided
// search resumes. A turn's budget grows only when the turn found a better
// model: on instances where models are hard to improve, the core-finding
// solves get nearly all the conflicts.
//
// The bound constraints hold only while their activation literal is true:
// the phase assumes it, the core-guided solves leave it open (its saved
// phase is false), and a tighter bound retires the older one with a unit.
// The relaxed objective of a model is at most its real cost for the
// cheapest setting of the relaxation variables, so a bound excludes no
// better model, also after later cores add variables. When models are
// priced on the input's soft literals (oll's outputs may undercharge), that
// cost is bounded too, so that each model the phase finds is better than
// the last.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

namespace {

// The activation literal's coefficient equals the bound, which is at most
// the total: twice the total must fit.
bool fitsTwice(const Vector<int64_t>& values) {
  int64_t total = 0;
  for (int64_t v : values) {
    if (v > INT32_MAX / 2 - total) return false;
    total += v;
  }
  return true;
}

}  // namespace

bool MaxSatSolver::linearSearchFits() {
  objectiveWeights.clear();
  for (Literal l : softLiterals) objectiveWeights.push(weights[cdcl::variableOf(l)]);
  return fitsTwice(objectiveWeights) && (!inputCostBound || fitsTwice(inputSoftWeights));
}

void MaxSatSolver::addCostAtMost(const Vector<Literal>& literals, const Vector<int64_t>& literalWeights,
                                 int64_t limit, Literal activation) {
  // The weight of the false literals at most `limit` is the weight of the
  // true ones at least total - limit; a false activation literal makes up
  // for the whole bound.
  WeightedConstraint bound;
  int64_t total = 0;
  for (int i = 0; i < literals.size(); i++) {
    if (literalWeights[i] == 0) continue;
    bound.literals.push(literals[i]);
    bound.coefficients.push(int32_t(literalWeights[i]));
    total += literalWeights[i];
  }
  if (total <= limit) return;
  bound.bound = int32_t(total - limit);
  bound.literals.push(cdcl::negate(activation));
  bound.coefficients.push(bound.bound);
  addWeighted(bound);
}

bool MaxSatSolver::improveBestModel(int64_t budget) {
  const int64_t end = int64_t(conflicts) + budget;
  // Back to the cores: the assumed activation literal left its phase true.
  auto resume = [this]() {
    backtrackToRoot();
    savedPhase[cdcl::variableOf(boundActivation)] = 1;
    return false;
  };
  for (;;) {
    hardenSoftLiterals();
    if (upperBound <= lowerBound) return true;
    if (!consistent) return true;  // the driver settles on the best model
    if (upperBound != boundUpper || lowerBound != boundLower) {
      if (boundActivation != cdcl::undefinedLiteral) {
        relaxationClause.clear();
        relaxationClause.push(cdcl::negate(boundActivation));
        addClauseVector(relaxationClause);
      }
      Variable a = createWeightedVariable(0, true);
      savedPhase[a] = 1;
      boundActivation = cdcl::positiveLiteral(a);
      boundUpper = upperBound;
      boundLower = lowerBound;
      objectiveLiterals.clear();
      objectiveWeights.clear();
      for (Literal l : softLiterals) {
        objectiveLiterals.push(l);
        objectiveWeights.push(weights[cdcl::variableOf(l)]);
      }
      addCostAtMost(objectiveLiterals, objectiveWeights, upperBound - 1 - lowerBound, boundActivation);
      if (inputCostBound)
        addCostAtMost(inputSoftLiterals, inputSoftWeights, upperBound - 1 - inputCostBase, boundActivation);
    }
    if (int64_t(conflicts) >= end) return resume();

    assumptions.clear();
    assumptions.push(boundActivation);
    setConflictBudget(end - int64_t(conflicts));
    // The turn leaves the restart rule's averages to the core-finding
    // search, which resumes where it was rather than steered by this one.
    TruthValue result = solveWithFreshRestartAverages([this] { return SatSolver::solveOnce(); });
    clearBudgets();
    if (interruptRequested.isSet()) return false;
    if (result == cdcl::valueUndefined) return resume();
    if (result == cdcl::valueFalse) {
      backtrackToRoot();
      // No model below the best cost, whether the activation literal or
      // the clauses themselves are to blame.
      if (consistent) lowerBound = upperBound;
      return true;
    }
    const int64_t before = upperBound;
    updateUpperBound();
    if (upperBound >= before) return resume();  // cannot happen while both bounds hold
  }
}

}  // namespace tessar
