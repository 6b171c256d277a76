// Helper threads and the process's signals. A helper thread starts with
// every signal blocked, so that the handlers run on the main thread as they
// always did. While helper threads are joined, SIGINT and SIGTERM are held
// back on the joining thread: their handler ends the process at once, which
// must not happen between a thread's return and its join (a thread that
// ended without being waited for is what thread checkers report as leaked).
#pragma once

#include <pthread.h>
#include <signal.h>

namespace cdcl {

// Starts body(argument) on a thread of its own; false when it cannot start.
inline bool startHelperThread(pthread_t& thread, void* (*body)(void*), void* argument) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const bool started = pthread_create(&thread, nullptr, body, argument) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

// Holds SIGINT and SIGTERM back for the lifetime of the guard; a signal
// that arrives meanwhile is handled as soon as the guard ends.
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
