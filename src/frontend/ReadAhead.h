// Reads a gzip stream ahead of its reader, in threads of their own, so that
// decompression, finding the numbers (frontend/NumberTokens.h) and parsing
// overlap: the blocks of a ring pass from reading to finding to the reader,
// in order.
//
// Plain input is read and its numbers found by one thread. Compressed
// input has a second thread for the numbers, since decompression alone
// keeps one thread as busy as the reader.
//
// Every block is one gzread call of the block size, as a reader without the
// threads would make them, and a block whose read failed is handed on as
// failed: the reader meets the bytes and the error at exactly the same
// points as it would reading the stream itself.
//
// A reader that stops before the end (an answer-set program's trailing
// lines) waits for the threads to finish their current block before the
// stream can be closed, and a read from a pipe or a terminal may wait for
// ever: such streams are read ahead only for readers that read on to the
// end of the stream (or end the process first), which would wait for the
// same bytes themselves. Seekable files are read ahead for every reader.
// The threads block every signal, which stay with the main thread; the
// process may end (_exit) at any time while they run.
#pragma once

#include <pthread.h>
#include <zlib.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "frontend/NumberTokens.h"

namespace tessar {

class ReadAhead {
 public:
  struct Block {
    unsigned char* bytes;
    int32_t length;  // -1: the read failed (gzerror holds the message)
    // The numbers found in the block (frontend/NumberTokens.h).
    const NumberToken* tokens;
    int32_t tokenCount;
  };

  // Starts reading behind the block the caller read itself (the first);
  // nullptr when the stream cannot be read ahead or no thread can start,
  // and the caller reads the stream itself. `readsToTheEnd`: the caller
  // reads on until the stream ends or the process does.
  static ReadAhead* start(gzFile stream, int32_t blockSize, bool readsToTheEnd);
  // Stops the threads after their current block and waits for them.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Hands the previous block back and waits for the next one: the bytes
  // of one gzread call, or no bytes (length 0) once the last short block
  // has been taken. After a short or failed block no thread touches the
  // stream any more.
  Block next();

 private:
  // Decompression runs up to byteSlots blocks ahead of the reader, so that
  // it goes on while the reader stalls (creating the variables of the first
  // clauses takes as long as decompressing a dozen blocks); the numbers
  // are found at most tokenSlots blocks ahead, since their tokens take
  // more memory than the bytes.
  static constexpr int byteSlots = 16;
  static constexpr int tokenSlots = 4;

  ReadAhead(gzFile stream, int32_t blockSize);
  bool startThread(pthread_t& thread, void* (*body)(void*), const char* name);
  void stop();
  static void* runReading(void* self);
  static void* runFinding(void* self);
  size_t blockBytes() const { return size_t(blockSize); }
  size_t tokenBytes() const { return size_t(tokenCapacity) * sizeof(NumberToken); }
  void readStream();
  void findNumbersAhead();
  void waitForStop(std::condition_variable& stopped);
  void releaseAllBut(int slot, int list);

  gzFile stream;
  const int32_t blockSize;
  unsigned char* ring[byteSlots] = {};
  int32_t lengths[byteSlots] = {};
  // The byte slot of each block in flight, by block number (at most
  // byteRing blocks are in flight), and the slots free for reading, the one
  // handed back last on top: the slots in use stay few and warm in the
  // caches while the reader keeps up.
  int slotOfBlock[byteSlots] = {};
  int freeSlots[byteSlots] = {};
  int freeCount = 0;
  NumberToken* tokens[tokenSlots] = {};
  int32_t tokenCounts[tokenSlots] = {};
  int32_t tokenCapacity;
  pthread_t readingThread{};
  pthread_t findingThread{};
  bool readingRunning = false;
  bool findingRunning = false;
  // The byte slots in use, set before the reading thread starts: tokenSlots
  // where that thread finds the numbers itself and cannot run further ahead.
  int byteRing = tokenSlots;

  std::mutex lock;
  // One waiter each, so that a change wakes only the thread it concerns:
  // the reading thread waits for a free byte slot, the finding thread for
  // a block read and a free token list, the reader for a block found; all
  // of them for the stop.
  std::condition_variable slotFreed;
  std::condition_variable blockRead;
  std::condition_variable blockFound;
  // Blocks read from the stream, with their numbers found, taken by the
  // reader, and handed back (the one the reader works on is taken but not
  // yet handed back). Without a finding thread, a block is read and found
  // at once.
  int64_t blocksRead = 0;
  int64_t blocksFound = 0;
  int64_t blocksTaken = 0;
  int64_t blocksReturned = 0;
  bool readEnded = false;  // the last block is read
  bool ended = false;      // and its numbers are found
  bool stopping = false;   // the reader is done with the stream
  bool holding = false;    // the reader works on a block of the ring
};

}  // namespace tessar
