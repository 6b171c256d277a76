#include "frontend/ReadAhead.h"

#include <new>

#include "engine/ArenaMemory.h"
#include "engine/HelperThreads.h"

namespace tessar {

ReadAhead* ReadAhead::start(gzFile stream, int32_t blockSize, bool readsToTheEnd) {
  // A stream that cannot seek is a pipe or a terminal, whose reads may
  // wait for ever: read ahead only for a reader that waits for the same
  // bytes itself.
  const bool seekable = gzoffset(stream) >= 0;
  if (!seekable && !readsToTheEnd) return nullptr;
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
  // Decompression keeps the reading thread busy, and so does a pipe whose
  // writer is slower than the reader (it waits while the reading thread
  // finds numbers): a second thread finds the numbers. Where it cannot
  // start, the reading thread finds them itself.
  if (gzdirect(stream) == 0 || !seekable)
    readAhead->findingRunning = readAhead->startThread(readAhead->findingThread, &runFinding, "tessar-numbers");
  if (readAhead->findingRunning) readAhead->byteRing = byteSlots;
  for (int slot = readAhead->byteRing - 1; slot >= 0; slot--) readAhead->freeSlots[readAhead->freeCount++] = slot;
  readAhead->readingRunning = readAhead->startThread(readAhead->readingThread, &runReading, "tessar-read");
  if (!readAhead->readingRunning) {
    delete readAhead;
    return nullptr;
  }
  return readAhead;
}

// The threads' names tell them apart in profilers and process listings.
bool ReadAhead::startThread(pthread_t& thread, void* (*body)(void*), const char* name) {
  const bool started = cdcl::startHelperThread(thread, body, this);
#if defined(__GLIBC__)
  if (started) (void)pthread_setname_np(thread, name);
#else
  (void)name;
#endif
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

// Waits for the threads, which finish the block they work on first; the
// termination signals wait meanwhile (one block at most).
void ReadAhead::stop() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  slotFreed.notify_all();
  blockRead.notify_all();
  blockFound.notify_all();
  if (!readingRunning && !findingRunning) return;
  cdcl::TerminationSignalsDeferred deferred;
  if (readingRunning) pthread_join(readingThread, nullptr);
  if (findingRunning) pthread_join(findingThread, nullptr);
  readingRunning = findingRunning = false;
}

// A thread that is done stays until it is told to stop, and ends only to
// be waited for: when the process ends first, no thread has ended without
// being waited for (which thread checkers report as leaked).
void ReadAhead::waitForStop(std::condition_variable& stopped) {
  std::unique_lock<std::mutex> guard(lock);
  stopped.wait(guard, [this] { return stopping; });
}

void* ReadAhead::runReading(void* self) {
  static_cast<ReadAhead*>(self)->readStream();
  return nullptr;
}

void* ReadAhead::runFinding(void* self) {
  static_cast<ReadAhead*>(self)->findNumbersAhead();
  return nullptr;
}

void ReadAhead::readStream() {
  // Set before this thread started, and changed only once it has ended.
  const bool findsNumbers = !findingRunning;
  for (;;) {
    int slot;
    {
      std::unique_lock<std::mutex> guard(lock);
      slotFreed.wait(guard, [this] { return stopping || freeCount > 0; });
      if (stopping) return;
      slot = freeSlots[--freeCount];
      slotOfBlock[blocksRead % byteSlots] = slot;
    }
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
    (findsNumbers ? blockFound : blockRead).notify_one();
    if (last) return waitForStop(slotFreed);
  }
}

void ReadAhead::findNumbersAhead() {
  for (;;) {
    bool last;
    {
      std::unique_lock<std::mutex> guard(lock);
      blockRead.wait(guard, [this] {
        return stopping || (blocksFound < blocksRead && blocksFound - blocksReturned < tokenSlots);
      });
      if (stopping) return;
      last = readEnded && blocksFound + 1 == blocksRead;
    }
    const int slot = slotOfBlock[blocksFound % byteSlots];
    const int list = int(blocksFound % tokenSlots);
    tokenCounts[list] =
        lengths[slot] <= 0 ? 0 : findNumberTokens(ring[slot], lengths[slot], tokens[list], tokenCapacity);
    {
      std::lock_guard<std::mutex> guard(lock);
      blocksFound++;
      ended = last;
    }
    blockFound.notify_one();
    if (last) return waitForStop(blockRead);
  }
}

ReadAhead::Block ReadAhead::next() {
  std::unique_lock<std::mutex> guard(lock);
  if (holding) {
    freeSlots[freeCount++] = slotOfBlock[blocksReturned % byteSlots];
    blocksReturned++;
    holding = false;
    slotFreed.notify_one();
    blockRead.notify_one();  // a token list is free as well
  }
  blockFound.wait(guard, [this] { return blocksTaken < blocksFound || ended; });
  if (blocksTaken == blocksFound) return Block{nullptr, 0, nullptr, 0};
  const int slot = slotOfBlock[blocksTaken % byteSlots];
  const int list = int(blocksTaken % tokenSlots);
  blocksTaken++;
  holding = true;
  if (ended && blocksTaken == blocksFound) {
    // The last block: the threads are done with the stream, and are
    // waited for here, so that none is left behind when the process ends.
    guard.unlock();
    stop();
    releaseAllBut(slot, list);
  }
  return Block{ring[slot], lengths[slot], tokens[list], tokenCounts[list]};
}

// With the threads stopped, only the last block's bytes and numbers are
// still read: the rest is given back at once, before the work that follows
// the input (attaching the clauses) needs memory of its own.
void ReadAhead::releaseAllBut(int slot, int list) {
  for (int other = 0; other < byteSlots; other++) {
    if (other == slot) continue;
    cdcl::releaseArenaMemory(ring[other], blockBytes());
    ring[other] = nullptr;
  }
  for (int other = 0; other < tokenSlots; other++) {
    if (other == list) continue;
    cdcl::releaseArenaMemory(tokens[other], tokenBytes());
    tokens[other] = nullptr;
  }
}

}  // namespace tessar
