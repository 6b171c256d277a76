// The IPAMIR functions over IncrementalMaxSatSolver. A failed allocation
// leaves the solver broken: solve then answers 40 and every other call but
// release does nothing, so the caller's process never ends here. A null
// handle answers like a broken solver, and the callback goes nowhere.
#include "tessar/ipamir.h"

#include "library/Guarded.h"
#include "library/IncrementalMaxSatSolver.h"

using tessar::IncrementalMaxSatSolver;
using Handle = tessar::GuardedSolver<IncrementalMaxSatSolver>;

extern "C" {

const char* ipamir_signature(void) { return "tessar"; }

void* ipamir_init(void) { return Handle::create(); }

void ipamir_release(void* s) { Handle::release(s); }

void ipamir_add_hard(void* s, int32_t literalOrZero) {
  Handle::perform(s, [&](IncrementalMaxSatSolver& solver) { solver.addHard(literalOrZero); });
}

void ipamir_add_soft_lit(void* s, int32_t literal, uint64_t weight) {
  Handle::perform(s, [&](IncrementalMaxSatSolver& solver) { solver.addSoftLiteral(literal, weight); });
}

void ipamir_assume(void* s, int32_t literal) {
  Handle::perform(s, [&](IncrementalMaxSatSolver& solver) { solver.assume(literal); });
}

int ipamir_solve(void* s) {
  return Handle::run(s, 40, [](IncrementalMaxSatSolver& solver) { return solver.solve(); });
}

uint64_t ipamir_val_obj(void* s) {
  return Handle::run(s, uint64_t(0), [](IncrementalMaxSatSolver& solver) { return solver.objective(); });
}

int32_t ipamir_val_lit(void* s, int32_t literal) {
  return Handle::run(s, int32_t(0), [&](IncrementalMaxSatSolver& solver) { return solver.value(literal); });
}

void ipamir_set_terminate(void* s, void* state, int (*terminate)(void* state)) {
  Handle::configure(s, [&](IncrementalMaxSatSolver& solver) { solver.setTerminate(state, terminate); });
}

}  // extern "C"
