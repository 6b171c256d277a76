// The IPASIR functions over IncrementalSatSolver. A failed allocation
// leaves the solver broken: solve then answers 0 and every other call but
// release does nothing, so the caller's process never ends here. A null
// handle answers like a broken solver, and the callbacks go nowhere.
#include "tessar/ipasir.h"

#include "library/Guarded.h"
#include "library/IncrementalSatSolver.h"

using tessar::IncrementalSatSolver;
using Handle = tessar::GuardedSolver<IncrementalSatSolver>;

extern "C" {

const char* ipasir_signature(void) { return "tessar"; }

void* ipasir_init(void) { return Handle::create(); }

void ipasir_release(void* s) { Handle::release(s); }

void ipasir_add(void* s, int32_t literalOrZero) {
  Handle::perform(s, [&](IncrementalSatSolver& solver) { solver.add(literalOrZero); });
}

void ipasir_assume(void* s, int32_t literal) {
  Handle::perform(s, [&](IncrementalSatSolver& solver) { solver.assume(literal); });
}

int ipasir_solve(void* s) {
  return Handle::run(s, 0, [](IncrementalSatSolver& solver) { return solver.solve(); });
}

int32_t ipasir_val(void* s, int32_t literal) {
  return Handle::run(s, int32_t(0), [&](IncrementalSatSolver& solver) { return solver.value(literal); });
}

int ipasir_failed(void* s, int32_t literal) {
  return Handle::run(s, 0, [&](IncrementalSatSolver& solver) { return solver.failed(literal) ? 1 : 0; });
}

void ipasir_set_terminate(void* s, void* state, int (*terminate)(void* state)) {
  Handle::configure(s, [&](IncrementalSatSolver& solver) { solver.setTerminate(state, terminate); });
}

void ipasir_set_learn(void* s, void* state, int maxLength, void (*learn)(void* state, int32_t* clause)) {
  Handle::configure(s, [&](IncrementalSatSolver& solver) { solver.setLearn(state, maxLength, learn); });
}

}  // extern "C"
