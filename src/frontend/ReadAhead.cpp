#include "frontend/ReadAhead.h"

#include <signal.h>

#include <new>

#include "engine/ArenaMemory.h"

namespace tessar {

ReadAhead* ReadAhead::start(gzFile stream, int32_t blockSize) {
  // A stream that cannot seek is a pipe or a terminal, whose reads may
  // wait for ever.
  if (gzoffset(stream) < 0) return nullptr;
  ReadAhead* readAhead = new (std::nothrow) ReadAhead(stream, blockSize);
  if (readAhead == nullptr) return nullptr;
  // Taken in whole pages (as the clause arena is), so that the heap is not
  // left with large holes, nor its threshold for large blocks raised.
  for (int k = 0; k < ringSize; k++) {
    readAhead->ring[k] = static_cast<unsigned char*>(cdcl::reserveArenaMemory(readAhead->blockBytes()));
    readAhead->tokens[k] = static_cast<NumberToken*>(cdcl::reserveArenaMemory(readAhead->tokenBytes()));
    if (readAhead->ring[k] == nullptr || readAhead->tokens[k] == nullptr) {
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

// Numbers take at least two bytes with the byte that ends them; in clauses
// they take six or more, and tokens run out only on denser blocks, whose
// rest the reader then reads itself.
// Decompression alone keeps the thread as busy as the reader: the numbers
// are found ahead only in plain input.
ReadAhead::ReadAhead(gzFile input, int32_t size)
    : stream(input), blockSize(size), tokenCapacity(size / 4 + 1), findsNumbers(gzdirect(input) == 1) {}

ReadAhead::~ReadAhead() {
  if (running) {
    {
      std::lock_guard<std::mutex> guard(lock);
      stopping = true;
    }
    changed.notify_all();
    pthread_join(thread, nullptr);
  }
  for (unsigned char* block : ring) cdcl::releaseArenaMemory(block, blockBytes());
  for (NumberToken* list : tokens) cdcl::releaseArenaMemory(list, tokenBytes());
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
    const int slot = int(produced % ringSize);
    unsigned char* block = ring[slot];
    int count = gzread(stream, block, unsigned(blockSize));
    // A truncated compressed stream is not a failed read for gzread; its
    // error state tells it apart from a clean end.
    int error = Z_OK;
    gzerror(stream, &error);
    bool failed = count < 0 || error != Z_OK;
    bool last = failed || count < blockSize;
    tokenCounts[slot] = failed || !findsNumbers ? 0 : findNumberTokens(block, count, tokens[slot], tokenCapacity);
    {
      std::lock_guard<std::mutex> guard(lock);
      lengths[slot] = failed ? -1 : count;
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
  if (taken == produced) return Block{nullptr, 0, nullptr, 0};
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
  return Block{ring[slot], lengths[slot], tokens[slot], tokenCounts[slot]};
}

}  // namespace tessar
