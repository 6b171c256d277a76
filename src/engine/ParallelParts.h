// Running the parts of one job side by side: part 0 on the calling thread,
// each other part on a thread of its own, started with every signal
// blocked. The parts must not depend on one another or on the thread that
// runs them: a part whose thread cannot start runs on the calling thread
// after part 0, so the outcome is the same with threads or without. Every
// thread has ended when runParts returns.
#pragma once

namespace cdcl {

// How many threads are worth starting for a job that splits into at most
// `limit` parts: the cores this process may run on, at most `limit`, at
// least 1.
int partsWorthRunning(int limit);

void runPartsWith(int parts, void (*body)(void* job, int part), void* job);

// part(i) for each i in [0, parts).
template <class Part>
void runParts(int parts, Part& part) {
  runPartsWith(parts, [](void* job, int i) { (*static_cast<Part*>(job))(i); }, &part);
}

// Tests: makes every later thread start fail (true) or not (false), to
// reach the path that runs the parts on the calling thread.
void refusePartThreadsForTesting(bool refuse);

}  // namespace cdcl
