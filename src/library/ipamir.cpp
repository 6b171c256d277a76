// The IPAMIR functions over IncrementalMaxSatSolver. A failed allocation
// leaves the solver broken: solve then answers 40 and every other call but
// release does nothing, so the caller's process never ends here.
#include "tessar/ipamir.h"

#include "library/Guarded.h"
#include "library/IncrementalMaxSatSolver.h"

namespace {

using Handle = tessar::GuardedSolver<tessar::IncrementalMaxSatSolver>;

Handle* handleOf(void* s) { return static_cast<Handle*>(s); }

template <class Result, class Call>
Result guarded(void* s, Result otherwise, Call call) {
  return handleOf(s)->run(otherwise, call);
}

}  // namespace

extern "C" {

const char* ipamir_signature(void) { return "tessar"; }

void* ipamir_init(void) { return Handle::create(); }

void ipamir_release(void* s) { delete handleOf(s); }

void ipamir_add_hard(void* s, int32_t literalOrZero) {
  guarded(s, 0, [&](tessar::IncrementalMaxSatSolver& solver) {
    solver.addHard(literalOrZero);
    return 0;
  });
}

void ipamir_add_soft_lit(void* s, int32_t literal, uint64_t weight) {
  guarded(s, 0, [&](tessar::IncrementalMaxSatSolver& solver) {
    solver.addSoftLiteral(literal, weight);
    return 0;
  });
}

void ipamir_assume(void* s, int32_t literal) {
  guarded(s, 0, [&](tessar::IncrementalMaxSatSolver& solver) {
    solver.assume(literal);
    return 0;
  });
}

int ipamir_solve(void* s) {
  return guarded(s, 40, [](tessar::IncrementalMaxSatSolver& solver) { return solver.solve(); });
}

uint64_t ipamir_val_obj(void* s) {
  return guarded(s, uint64_t(0), [](tessar::IncrementalMaxSatSolver& solver) { return solver.objective(); });
}

int32_t ipamir_val_lit(void* s, int32_t literal) {
  return guarded(s, int32_t(0), [&](tessar::IncrementalMaxSatSolver& solver) { return solver.value(literal); });
}

void ipamir_set_terminate(void* s, void* state, int (*terminate)(void* state)) {
  handleOf(s)->solver.setTerminate(state, terminate);
}

}  // extern "C"
