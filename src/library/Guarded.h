// The C interfaces' guard around a solver object: a failed allocation
// marks the object broken instead of ending the caller's process, and a
// broken object answers every later call with a fixed value. A null handle,
// which a failed init gives out, answers the same way.
#pragma once

#include <new>

#include "engine/Types.h"

namespace tessar {

template <class Solver>
struct GuardedSolver {
  Solver solver;
  bool broken = false;

  // Runs call on the solver behind handle unless the handle is null or the
  // solver broken; returns its result, or `otherwise` when there is no
  // solver or it is or becomes broken.
  template <class Result, class Call>
  static Result run(void* handle, Result otherwise, Call call) {
    GuardedSolver* guarded = of(handle);
    if (guarded == nullptr || guarded->broken) return otherwise;
    try {
      return call(guarded->solver);
    } catch (const cdcl::OutOfMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    guarded->broken = true;
    return otherwise;
  }

  // The same for a call without a result, which is skipped where run
  // answers `otherwise`.
  template <class Call>
  static void perform(void* handle, Call call) {
    run(handle, 0, [&](Solver& s) {
      call(s);
      return 0;
    });
  }

  // Runs a call that cannot allocate, so a broken solver takes it too;
  // skipped on a null handle.
  template <class Call>
  static void configure(void* handle, Call call) {
    if (GuardedSolver* guarded = of(handle)) call(guarded->solver);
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

  // Frees the object behind a handle; a null handle holds none.
  static void release(void* handle) { delete of(handle); }

 private:
  // The object behind a handle that the C interface gave out.
  static GuardedSolver* of(void* handle) { return static_cast<GuardedSolver*>(handle); }
};

}  // namespace tessar
