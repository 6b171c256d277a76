// Buffered reader over a gzip stream (plain input reads unchanged), shared
// by every input format. Refills in blocks of 1 MiB.
#pragma once

#include <zlib.h>

#include <cstdint>

namespace tessar {

class InputBuffer {
 public:
  static constexpr int blockSize = 1048576;

  explicit InputBuffer(gzFile stream);
  ~InputBuffer();
  InputBuffer(const InputBuffer&) = delete;
  InputBuffer& operator=(const InputBuffer&) = delete;

  // The current byte, or -1 at the end of the input.
  int current() const { return position < filled ? buffer[position] : -1; }
  void advance() {
    if (++position >= filled) refill();
  }
  bool atEnd() const { return position >= filled; }
  void skipWhitespace() {
    for (;;) {
      int c = current();
      if (!((c >= 9 && c <= 13) || c == 32)) return;
      advance();
    }
  }
  void skipLine();
  // Skips whitespace, reads an optionally signed decimal integer. A missing
  // digit is "PARSE ERROR! Unexpected char: %c", a value outside 32 bits
  // names the number; both end the process with status 3.
  int32_t readInteger();
  // The same for signed 64-bit values (MaxSAT weights).
  int64_t readInteger64();

 private:
  void refill();

  gzFile stream;
  unsigned char* buffer;
  int32_t position = 0;
  int32_t filled = 0;
};

// Writes "PARSE ERROR! " + message + line end to standard error and ends the
// process with status 3 (buffers flushed).
[[noreturn]] void parseError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tessar
