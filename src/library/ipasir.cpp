// The IPASIR functions over IncrementalSatSolver. A failed allocation
// leaves the solver broken: solve then answers 0 and every other call but
// release does nothing, so the caller's process never ends here.
#include "tessar/ipasir.h"

#include "library/Guarded.h"
#include "library/IncrementalSatSolver.h"

namespace {

using Handle = tessar::GuardedSolver<tessar::IncrementalSatSolver>;

Handle* handleOf(void* s) { return static_cast<Handle*>(s); }

template <class Result, class Call>
Result guarded(void* s, Result otherwise, Call call) {
  return handleOf(s)->run(otherwise, call);
}

}  // namespace

extern "C" {

const char* ipasir_signature(void) { return "tessar"; }

void* ipasir_init(void) { return Handle::create(); }

void ipasir_release(void* s) { delete handleOf(s); }

void ipasir_add(void* s, int32_t literalOrZero) {
  guarded(s, 0, [&](tessar::IncrementalSatSolver& solver) {
    solver.add(literalOrZero);
    return 0;
  });
}

void ipasir_assume(void* s, int32_t literal) {
  guarded(s, 0, [&](tessar::IncrementalSatSolver& solver) {
    solver.assume(literal);
    return 0;
  });
}

int ipasir_solve(void* s) {
  return guarded(s, 0, [](tessar::IncrementalSatSolver& solver) { return solver.solve(); });
}

int32_t ipasir_val(void* s, int32_t literal) {
  return guarded(s, int32_t(0), [&](tessar::IncrementalSatSolver& solver) { return solver.value(literal); });
}

int ipasir_failed(void* s, int32_t literal) {
  return guarded(s, 0, [&](tessar::IncrementalSatSolver& solver) { return solver.failed(literal) ? 1 : 0; });
}

void ipasir_set_terminate(void* s, void* state, int (*terminate)(void* state)) {
  handleOf(s)->solver.setTerminate(state, terminate);
}

void ipasir_set_learn(void* s, void* state, int maxLength, void (*learn)(void* state, int32_t* clause)) {
  handleOf(s)->solver.setLearn(state, maxLength, learn);
}

}  // extern "C"
