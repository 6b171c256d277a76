// The IPASIR functions over IncrementalSatSolver. A failed allocation
// leaves the solver broken: solve then answers 0 and every other call but
// release does nothing, so the caller's process never ends here.
#include "tessar/ipasir.h"

#include "library/Guarded.h"
#include "library/IncrementalSatSolver.h"

using tessar::IncrementalSatSolver;
using Handle = tessar::GuardedSolver<IncrementalSatSolver>;

extern "C" {

const char* ipasir_signature(void) { return "tessar"; }

void* ipasir_init(void) { return Handle::create(); }

void ipasir_release(void* s) { delete Handle::of(s); }

void ipasir_add(void* s, int32_t literalOrZero) {
  Handle::of(s)->perform([&](IncrementalSatSolver& solver) { solver.add(literalOrZero); });
}

void ipasir_assume(void* s, int32_t literal) {
  Handle::of(s)->perform([&](IncrementalSatSolver& solver) { solver.assume(literal); });
}

int ipasir_solve(void* s) {
  return Handle::of(s)->run(0, [](IncrementalSatSolver& solver) { return solver.solve(); });
}

int32_t ipasir_val(void* s, int32_t literal) {
  return Handle::of(s)->run(int32_t(0), [&](IncrementalSatSolver& solver) { return solver.value(literal); });
}

int ipasir_failed(void* s, int32_t literal) {
  return Handle::of(s)->run(0, [&](IncrementalSatSolver& solver) { return solver.failed(literal) ? 1 : 0; });
}

void ipasir_set_terminate(void* s, void* state, int (*terminate)(void* state)) {
  Handle::of(s)->solver.setTerminate(state, terminate);
}

void ipasir_set_learn(void* s, void* state, int maxLength, void (*learn)(void* state, int32_t* clause)) {
  Handle::of(s)->solver.setLearn(state, maxLength, learn);
}

}  // extern "C"
