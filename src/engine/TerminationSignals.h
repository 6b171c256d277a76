// Holds SIGINT and SIGTERM back on the calling thread for the lifetime of
// the guard; a signal that arrives meanwhile is handled as soon as the
// guard ends. Their handler ends the process at once, which must not
// happen between a helper thread's return and its join: a thread that
// ended without being waited for is what thread checkers report as leaked.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace cdcl {

class TerminationSignalsDeferred {
 public:
  TerminationSignalsDeferred() {
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGINT);
    sigaddset(&termination, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &termination, &previous);
  }
  ~TerminationSignalsDeferred() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
  TerminationSignalsDeferred(const TerminationSignalsDeferred&) = delete;
  TerminationSignalsDeferred& operator=(const TerminationSignalsDeferred&) = delete;

 private:
  sigset_t previous;
};

}  // namespace cdcl
