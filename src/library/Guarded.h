// The C interfaces' guard around a solver object: a failed allocation
// marks the object broken instead of ending the caller's process, and a
// broken object answers every later call with a fixed value.
#pragma once

#include <new>

#include "engine/Types.h"

namespace tessar {

template <class Solver>
struct GuardedSolver {
  Solver solver;
  bool broken = false;

  // The object behind a handle that the C interface gave out.
  static GuardedSolver* of(void* handle) { return static_cast<GuardedSolver*>(handle); }

  // Runs call on the solver unless it is broken; returns its result, or
  // `otherwise` when the object is or becomes broken.
  template <class Result, class Call>
  Result run(Result otherwise, Call call) {
    if (broken) return otherwise;
    try {
      return call(solver);
    } catch (const cdcl::OutOfMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    broken = true;
    return otherwise;
  }

  // The same for a call without a result, which a broken object skips.
  template <class Call>
  void perform(Call call) {
    run(0, [&](Solver& s) {
      call(s);
      return 0;
    });
  }

  // A new object, or null when memory runs out already.
  static GuardedSolver* create() {
    try {
      return new GuardedSolver();
    } catch (const cdcl::OutOfMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
  }
};

}  // namespace tessar
