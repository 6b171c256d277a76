/*
 * Literals arrive one at a time in DIMACS numbers and are buffered as engine literals until a 0
 * closes the clause or a solve takes the assumptions. A solve leaves either a copied model or
 * marks on failed assumptions, and the state field decides which of the two may be read. Adding or
 * assuming anything returns the state to input, so older answers then read as 0 or false.
 */
#include "library/IncrementalSatSolver.h"

namespace tessar {

using cdcl::Literal;
using cdcl::TruthValue;

// Variables are created without gaps: a first literal of -3 creates variables 0 to 2 and returns
// the negative literal of variable 2. Each variable gets two marks because failedMark is indexed
// by literal.
Literal IncrementalSatSolver::literalOf(int32_t dimacs) {
  int32_t v = dimacs > 0 ? dimacs : -dimacs;
  while (variableCount() < v) {
    createVariable(true, true);
    failedMark.push(0);
    failedMark.push(0);
  }
  return cdcl::makeLiteral(v - 1, dimacs < 0);
}

void IncrementalSatSolver::add(int32_t literalOrZero) {
  state = State::input;
  if (literalOrZero != 0) {
    pendingClause.push(literalOf(literalOrZero));
    return;
  }
  // Clauses go in at the root, where the engine simplifies them against the
  // units found so far.
  if (decisionLevel() > 0) {
    backtrackTo(0);
    onBacktrack();
  }
  addClauseVector(pendingClause);
  pendingClause.clear();
}

void IncrementalSatSolver::assume(int32_t literal) {
  state = State::input;
  pendingAssumptions.push(literalOf(literal));
}

int IncrementalSatSolver::solve() {
  // The old conflict lists which marks are set, so they are reset before it is cleared.
  for (Literal l : finalConflict) failedMark[l] = 0;
  finalConflict.clear();
  backtrackTo(0);
  onBacktrack();
  assumptions.clear();
  pendingAssumptions.moveTo(assumptions);
  // A request left from an earlier solve would keep the search loop from starting.
  interruptRequested.clear();
  solveCalls++;

  TruthValue status = cdcl::valueFalse;
  if (consistent) {
    status = cdcl::valueUndefined;
    while (cdcl::isUndefined(status) && !interruptRequested.isSet()) status = frontEndSearch();
  }
  assumptions.clear();
  if (status == cdcl::valueTrue) {
    model.clear();
    model.growTo(variableCount());
    for (cdcl::Variable v = 0; v < variableCount(); v++) model[v] = values[v];
    state = State::satisfiable;
    return 10;
  }
  if (status == cdcl::valueFalse) {
    // Unsatisfiable with no assumption to blame: the clause set itself.
    if (finalConflict.empty()) consistent = false;
    // The final conflict holds the negations of the failed assumptions.
    for (Literal l : finalConflict) failedMark[l] = 1;
    state = State::unsatisfiable;
    return 20;
  }
  state = State::input;
  return 0;
}

int32_t IncrementalSatSolver::value(int32_t literal) const {
  int32_t v = literal > 0 ? literal : -literal;
  if (state != State::satisfiable || v > model.size()) return 0;
  TruthValue assigned = model[v - 1];
  if (cdcl::isUndefined(assigned)) return 0;
  bool isTrue = (assigned == cdcl::valueTrue) == (literal > 0);
  return isTrue ? literal : -literal;
}

bool IncrementalSatSolver::failed(int32_t literal) const {
  int32_t v = literal > 0 ? literal : -literal;
  if (state != State::unsatisfiable || v > variableCount()) return false;
  // Marks sit on negated assumptions, so asking about -3 reads the mark of 3.
  return failedMark[cdcl::negate(cdcl::makeLiteral(v - 1, literal < 0))] != 0;
}

void IncrementalSatSolver::setTerminate(void* callbackState, TerminateCallback callback) {
  terminateState = callbackState;
  terminate = callback;
}

void IncrementalSatSolver::setLearn(void* callbackState, int maxLength, LearnCallback callback) {
  learnState = callbackState;
  learnMaxLength = maxLength;
  learn = callback;
}

// Called once per propagation fixpoint: asks the terminate callback every
// so often, since the caller's callback may be costly.
cdcl::ClauseRef IncrementalSatSolver::propagateExtra() {
  // The first call asks at once; the next 255 only count down, so the callback runs on every 256th
  // call.
  if (terminate != nullptr && pollCountdown-- == 0) {
    pollCountdown = 255;
    if (terminate(terminateState) != 0) interruptRequested.set();
  }
  return cdcl::noClause;
}

void IncrementalSatSolver::passLearnt(const Literal* literals, int count) {
  if (learn == nullptr || count > learnMaxLength) return;
  learntScratch.clear();
  for (int i = 0; i < count; i++) learntScratch.push(dimacsOf(literals[i]));
  // The callback gets a zero-terminated buffer that the next passed clause overwrites.
  learntScratch.push(0);
  learn(learnState, learntScratch.begin());
}

}  // namespace tessar
