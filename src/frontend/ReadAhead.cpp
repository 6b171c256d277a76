#include "frontend/ReadAhead.h"

#include <signal.h>

#include <cstdlib>

namespace tessar {

ReadAhead* ReadAhead::start(gzFile stream, int32_t blockSize) {
  // A stream that cannot seek is a pipe or a terminal, whose reads may
  // wait for ever.
  if (gzoffset(stream) < 0) return nullptr;
  ReadAhead* readAhead = new ReadAhead(stream, blockSize);
  for (unsigned char*& block : readAhead->ring) {
    block = static_cast<unsigned char*>(std::malloc(size_t(blockSize)));
    if (block == nullptr) {
      delete readAhead;
      return nullptr;
    }
  }
  // The thread starts with every signal blocked, so that the handlers run
  // on the main thread as they always did.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool started = pthread_create(&readAhead->thread, nullptr, &ReadAhead::run, readAhead) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!started) {
    delete readAhead;
    return nullptr;
  }
  readAhead->running = true;
  return readAhead;
}

ReadAhead::ReadAhead(gzFile input, int32_t size) : stream(input), blockSize(size) {}

ReadAhead::~ReadAhead() {
  if (running) {
    {
      std::lock_guard<std::mutex> guard(lock);
      stopping = true;
    }
    changed.notify_all();
    pthread_join(thread, nullptr);
  }
  for (unsigned char* block : ring) std::free(block);
}

void* ReadAhead::run(void* self) {
  static_cast<ReadAhead*>(self)->fill();
  return nullptr;
}

void ReadAhead::fill() {
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [this] { return stopping || produced - returned < ringSize; });
      if (stopping) return;
    }
    unsigned char* block = ring[produced % ringSize];
    int count = gzread(stream, block, unsigned(blockSize));
    // A truncated compressed stream is not a failed read for gzread; its
    // error state tells it apart from a clean end.
    int error = Z_OK;
    gzerror(stream, &error);
    bool failed = count < 0 || error != Z_OK;
    bool last = failed || count < blockSize;
    {
      std::lock_guard<std::mutex> guard(lock);
      lengths[produced % ringSize] = failed ? -1 : count;
      produced++;
      ended = last;
    }
    changed.notify_all();
    if (last) return;
  }
}

ReadAhead::Block ReadAhead::next() {
  std::unique_lock<std::mutex> guard(lock);
  if (holding) {
    returned++;
    holding = false;
    changed.notify_all();
  }
  changed.wait(guard, [this] { return taken < produced || ended; });
  if (taken == produced) return Block{nullptr, 0};
  int slot = int(taken % ringSize);
  taken++;
  holding = true;
  if (ended && taken == produced && running) {
    // The last block: the thread is done with the stream, and is waited
    // for here, so that none is left behind when the process ends.
    guard.unlock();
    pthread_join(thread, nullptr);
    running = false;
  }
  return Block{ring[slot], lengths[slot]};
}

}  // namespace tessar
