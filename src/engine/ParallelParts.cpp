/*
 * Runs the parts of a job on the caller and on pthreads. Each part after 0 has a record that its
 * thread reads through a pointer, so the records outlive the joins.
 */
#include "engine/ParallelParts.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <new>
#include <vector>

#include "engine/HelperThreads.h"

namespace cdcl {

namespace {

std::atomic<bool> threadsRefused{false};

struct PartThread {
  void (*body)(void*, int);
  void* job;
  int part;
  pthread_t thread;
  bool started;
};

void* runPart(void* argument) {
  PartThread& self = *static_cast<PartThread*>(argument);
  self.body(self.job, self.part);
  return nullptr;
}

bool startPartThread(PartThread& part) {
  if (threadsRefused.load(std::memory_order_relaxed)) return false;
  return startHelperThread(part.thread, runPart, &part);
}

}  // namespace

int partsWorthRunning(int limit) {
  // Stays 1 where the affinity call fails or CPU_COUNT is missing; 8 usable cores with limit 4
  // give 4, and limit 0 gives 1.
  int cores = 1;
#if defined(CPU_COUNT)
  cpu_set_t usable;
  if (sched_getaffinity(0, sizeof(usable), &usable) == 0) cores = CPU_COUNT(&usable);
#endif
  if (cores > limit) cores = limit;
  return cores > 1 ? cores : 1;
}

void runPartsWith(int parts, void (*body)(void*, int), void* job) {
  if (parts <= 1) {
    if (parts == 1) body(job, 0);
    return;
  }
  std::vector<PartThread> others;
  try {
    // Sized once, before any thread starts: growing later would move records that running threads
    // point to.
    others.resize(size_t(parts - 1));
  } catch (const std::bad_alloc&) {
    for (int i = 0; i < parts; i++) body(job, i);  // no room to track threads: all here
    return;
  }
  // The termination signals wait until every part is done; the parts are short.
  TerminationSignalsDeferred deferred;
  for (int i = 1; i < parts; i++) {
    PartThread& part = others[size_t(i - 1)];
    // Filled in before the start, since the new thread may read it at once.
    part = PartThread{body, job, i, pthread_t(), false};
    part.started = startPartThread(part);
  }
  body(job, 0);
  // Refused parts run before the joins, overlapping the threads still at work.
  for (PartThread& part : others)
    if (!part.started) body(job, part.part);
  for (PartThread& part : others)
    if (part.started) pthread_join(part.thread, nullptr);
}

void refusePartThreadsForTesting(bool refuse) { threadsRefused.store(refuse, std::memory_order_relaxed); }

}  // namespace cdcl
