// Reads a gzip stream ahead of its reader, in a thread of its own, so that
// decompression and parsing overlap: the thread fills a small ring of
// blocks, the reader takes them in order.
//
// In plain input the thread also finds the numbers in each block
// (frontend/NumberTokens.h), so that the reader need not.
//
// Every block is one gzread call of the block size, as a reader without the
// thread would make them, and a block whose read failed is handed on as
// failed: the reader meets the bytes and the error at exactly the same
// points as it would reading the stream itself.
//
// Only streams whose reads never wait (seekable files) are read ahead: the
// reader may stop before the end (an answer-set program's trailing lines),
// and the thread must then finish its current read before the stream can
// be closed. The thread blocks every signal, which stay with the main
// thread; the process may end (_exit) at any time while it runs.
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
    // The numbers the thread found in the block (frontend/NumberTokens.h).
    const NumberToken* tokens;
    int32_t tokenCount;
  };

  // Starts reading behind the block the caller read itself (the first);
  // nullptr when the stream cannot be read ahead or no thread can start,
  // and the caller reads the stream itself.
  static ReadAhead* start(gzFile stream, int32_t blockSize);
  // Stops the thread after its current read and waits for it.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Hands the previous block back and waits for the next one: the bytes
  // of one gzread call, or no bytes (length 0) once the last short block
  // has been taken. After a short or failed block the thread no longer
  // touches the stream.
  Block next();

 private:
  static constexpr int ringSize = 3;

  ReadAhead(gzFile stream, int32_t blockSize);
  static void* run(void* self);
  size_t blockBytes() const { return size_t(blockSize); }
  size_t tokenBytes() const { return size_t(tokenCapacity) * sizeof(NumberToken); }
  void fill();

  gzFile stream;
  const int32_t blockSize;
  unsigned char* ring[ringSize] = {};
  int32_t lengths[ringSize] = {};
  NumberToken* tokens[ringSize] = {};
  int32_t tokenCounts[ringSize] = {};
  int32_t tokenCapacity;
  const bool findsNumbers;
  pthread_t thread{};
  bool running = false;

  std::mutex lock;
  std::condition_variable changed;
  // Blocks read by the thread, taken by the reader, and handed back (the
  // one the reader works on is taken but not yet handed back).
  int64_t produced = 0;
  int64_t taken = 0;
  int64_t returned = 0;
  bool ended = false;     // the thread read its last block
  bool stopping = false;  // the reader is done with the stream
  bool holding = false;   // the reader works on a block of the ring
};

}  // namespace tessar
