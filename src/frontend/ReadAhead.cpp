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
  bool reserved = true;
  for (unsigned char*& block : readAhead->ring) {
    block = static_cast<unsigned char*>(cdcl::reserveArenaMemory(readAhead->blockBytes()));
    reserved = reserved && block != nullptr;
  }
  for (NumberToken*& list : readAhead->tokens) {
    list = static_cast<NumberToken*>(cdcl::reserveArenaMemory(readAhead->tokenBytes()));
    reserved = reserved && list != nullptr;
  }
  if (!reserved) {
    delete readAhead;
    return nullptr;
  }
  // Decompression keeps the reading thread busy: a second thread finds the
  // numbers. Where it cannot start, the reading thread finds them itself.
  if (gzdirect(stream) == 0) readAhead->finderRunning = readAhead->startThread(readAhead->finder, &runFinder);
  if (readAhead->finderRunning) readAhead->byteRing = byteSlots;
  readAhead->readerRunning = readAhead->startThread(readAhead->reader, &runReader);
  if (!readAhead->readerRunning) {
    delete readAhead;
    return nullptr;
  }
  return readAhead;
}

// The threads start with every signal blocked, so that the handlers run on
// the main thread as they always did.
bool ReadAhead::startThread(pthread_t& thread, void* (*body)(void*)) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool started = pthread_create(&thread, nullptr, body, this) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

// Numbers take at least two bytes with the byte that ends them; in clauses
// they take six or more, and tokens run out only on denser blocks, whose
// rest the reader then reads itself.
ReadAhead::ReadAhead(gzFile input, int32_t size) : stream(input), blockSize(size), tokenCapacity(size / 4 + 1) {}

ReadAhead::~ReadAhead() {
  stop();
  for (unsigned char* block : ring) cdcl::releaseArenaMemory(block, blockBytes());
  for (NumberToken* list : tokens) cdcl::releaseArenaMemory(list, tokenBytes());
}

// Waits for the threads, which finish the block they work on first.
void ReadAhead::stop() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  changed.notify_all();
  if (readerRunning) pthread_join(reader, nullptr);
  if (finderRunning) pthread_join(finder, nullptr);
  readerRunning = finderRunning = false;
}

void* ReadAhead::runReader(void* self) {
  static_cast<ReadAhead*>(self)->readStream();
  return nullptr;
}

void* ReadAhead::runFinder(void* self) {
  static_cast<ReadAhead*>(self)->findNumbersAhead();
  return nullptr;
}

void ReadAhead::readStream() {
  // Set before this thread started, and changed only once it has ended.
  const bool findsNumbers = !finderRunning;
  const int ahead = byteRing;
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [this, ahead] { return stopping || blocksRead - blocksReturned < ahead; });
      if (stopping) return;
    }
    const int slot = int(blocksRead % ahead);
    int count = gzread(stream, ring[slot], unsigned(blockSize));
    // A truncated compressed stream is not a failed read for gzread; its
    // error state tells it apart from a clean end.
    int error = Z_OK;
    gzerror(stream, &error);
    bool failed = count < 0 || error != Z_OK;
    bool last = failed || count < blockSize;
    lengths[slot] = failed ? -1 : count;
    if (findsNumbers) {
      const int list = int(blocksRead % tokenSlots);
      tokenCounts[list] = failed ? 0 : findNumberTokens(ring[slot], count, tokens[list], tokenCapacity);
    }
    {
      std::lock_guard<std::mutex> guard(lock);
      blocksRead++;
      if (findsNumbers) blocksFound++;
      readEnded = last;
      ended = last && findsNumbers;
    }
    changed.notify_all();
    if (last) return;
  }
}

void ReadAhead::findNumbersAhead() {
  for (;;) {
    bool last;
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [this] {
        return stopping || (blocksFound < blocksRead && blocksFound - blocksReturned < tokenSlots);
      });
      if (stopping) return;
      last = readEnded && blocksFound + 1 == blocksRead;
    }
    const int slot = int(blocksFound % byteSlots);  // the finder runs with every byte slot
    const int list = int(blocksFound % tokenSlots);
    tokenCounts[list] =
        lengths[slot] <= 0 ? 0 : findNumberTokens(ring[slot], lengths[slot], tokens[list], tokenCapacity);
    {
      std::lock_guard<std::mutex> guard(lock);
      blocksFound++;
      ended = last;
    }
    changed.notify_all();
    if (last) return;
  }
}

ReadAhead::Block ReadAhead::next() {
  std::unique_lock<std::mutex> guard(lock);
  if (holding) {
    blocksReturned++;
    holding = false;
    changed.notify_all();
  }
  changed.wait(guard, [this] { return blocksTaken < blocksFound || ended; });
  if (blocksTaken == blocksFound) return Block{nullptr, 0, nullptr, 0};
  const int slot = int(blocksTaken % byteRing);
  const int list = int(blocksTaken % tokenSlots);
  blocksTaken++;
  holding = true;
  if (ended && blocksTaken == blocksFound) {
    // The last block: the threads are done with the stream, and are
    // waited for here, so that none is left behind when the process ends.
    guard.unlock();
    stop();
  }
  return Block{ring[slot], lengths[slot], tokens[list], tokenCounts[list]};
}

}  // namespace tessar
