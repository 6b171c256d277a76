#include "library/IncrementalMaxSatSolver.h"

#include "maxsat/MaxSatSolver.h"

namespace tessar {

using cdcl::Literal;
using cdcl::TruthValue;

namespace {

// The MaxSAT front end without output, stopped by the caller's callback
// instead of a signal.
class EmbeddedMaxSatSolver : public MaxSatSolver {
 public:
  EmbeddedMaxSatSolver(void* state, IncrementalMaxSatSolver::TerminateCallback callback)
      : terminateState(state), terminate(callback) {}

  void reportLowerBound(int64_t) override {}
  void reportBetterModel(int64_t) override {}
  void reportUnsatisfiable() override {}
  void reportOptimum(int64_t) override {}

  // Called once per propagation fixpoint: asks the callback every so often.
  cdcl::ClauseRef propagateExtra() override {
    if (terminate != nullptr && pollCountdown-- == 0) {
      pollCountdown = 255;
      if (terminate(terminateState) != 0) requestInterrupt();
    }
    return MaxSatSolver::propagateExtra();
  }

 private:
  void* terminateState;
  IncrementalMaxSatSolver::TerminateCallback terminate;
  uint32_t pollCountdown = 0;
};

Literal literalOf(int32_t dimacs) {
  return dimacs > 0 ? cdcl::positiveLiteral(dimacs - 1) : cdcl::negativeLiteral(-dimacs - 1);
}

}  // namespace

IncrementalMaxSatSolver::IncrementalMaxSatSolver() = default;
IncrementalMaxSatSolver::~IncrementalMaxSatSolver() = default;

void IncrementalMaxSatSolver::noteVariable(int32_t literal) {
  int32_t v = literal > 0 ? literal : -literal;
  if (v > largestVariable) largestVariable = v;
  softWeight.growTo(2 * largestVariable, 0);
}

void IncrementalMaxSatSolver::addHard(int32_t literalOrZero) {
  state = State::input;
  if (literalOrZero != 0) noteVariable(literalOrZero);
  hardClauses.push(literalOrZero);
  if (literalOrZero == 0) openClauseStart = hardClauses.size();
}

void IncrementalMaxSatSolver::addSoftLiteral(int32_t literal, uint64_t weight) {
  state = State::input;
  noteVariable(literal);
  softWeight[literalOf(literal)] = weight;
}

void IncrementalMaxSatSolver::assume(int32_t literal) {
  state = State::input;
  noteVariable(literal);
  pendingAssumptions.push(literal);
}

int IncrementalMaxSatSolver::solve() {
  cdcl::Vector<int32_t> assumed;
  pendingAssumptions.moveTo(assumed);
  state = State::failed;

  // Weights are unsigned here but signed in the MaxSAT layer, whose largest
  // value means "no model yet": every weight and the total stay below it.
  uint64_t total = 0;
  for (uint64_t w : softWeight) {
    if (w >= uint64_t(INT64_MAX) || total + w >= uint64_t(INT64_MAX)) return 40;
    total += w;
  }

  EmbeddedMaxSatSolver solver(terminateState, terminate);
  while (solver.variableCount() < largestVariable) solver.addVariable();
  cdcl::Vector<Literal> clause;
  // A clause still open (no closing 0 yet) is not part of this solve.
  for (int i = 0; i < openClauseStart; i++) {
    if (hardClauses[i] != 0) {
      clause.push(literalOf(hardClauses[i]));
      continue;
    }
    solver.addClauseVector(clause);
    clause.clear();
  }
  for (int32_t a : assumed) {
    clause.clear();
    clause.push(literalOf(a));
    solver.addClauseVector(clause);
  }
  // A soft literal costs its weight when true: the soft clause is its
  // negation.
  for (Literal l = 0; l < softWeight.size(); l++) {
    if (softWeight[l] == 0) continue;
    clause.clear();
    clause.push(cdcl::negate(l));
    solver.addSoftClause(clause, int64_t(softWeight[l]));
  }

  TruthValue result = cdcl::valueFalse;
  if (solver.eliminate(true) && solver.isConsistent()) result = solver.solveOnce();
  if (result == cdcl::valueFalse) return 20;
  bool hasModel = solver.currentUpperBound() != INT64_MAX;
  if (!hasModel) {
    state = State::input;
    return 0;
  }

  bestModel.clear();
  bestModel.growTo(largestVariable, 0);
  bestCost = 0;
  for (int32_t v = 0; v < largestVariable; v++) {
    bool isTrue = v < solver.lastModel().size() && solver.lastModel()[v] == cdcl::valueTrue;
    bestModel[v] = isTrue ? 1 : 0;
    bestCost += softWeight[cdcl::makeLiteral(v, !isTrue)];
  }
  state = State::solved;
  return cdcl::isUndefined(result) ? 10 : 30;
}

int32_t IncrementalMaxSatSolver::value(int32_t literal) const {
  int32_t v = literal > 0 ? literal : -literal;
  if (state != State::solved || v > bestModel.size()) return 0;
  bool isTrue = (bestModel[v - 1] != 0) == (literal > 0);
  return isTrue ? literal : -literal;
}

void IncrementalMaxSatSolver::setTerminate(void* callbackState, TerminateCallback callback) {
  terminateState = callbackState;
  terminate = callback;
}

}  // namespace tessar
