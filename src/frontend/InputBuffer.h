// Buffered reader over a gzip stream (plain input reads unchanged), shared
// by every input format. Refills in blocks of 1 MiB; a stream longer than
// one block is read ahead in threads of their own (frontend/ReadAhead.h)
// where it can be, with the same bytes and errors at the same points.
//
// A stream that reports a read error (corrupt or truncated compressed data,
// a directory given as input) is an input error with status 3, not the end
// of the input.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "frontend/InputErrors.h"
#include "frontend/ReadAhead.h"

namespace tessar {

class InputBuffer {
 public:
  static constexpr int blockSize = 1048576;

  // How the reader ends: at the end of the stream unless an error ends the
  // process first (clauses and constraints), or possibly before it (an
  // answer-set program's trailing lines). Pipes are read ahead only for
  // readers of the first kind (frontend/ReadAhead.h).
  enum class Ending { atStreamEnd, mayStopEarly };

  // A null stream reads as an empty input. Tests choose smaller blocks.
  explicit InputBuffer(gzFile input, int32_t bytes = blockSize) : InputBuffer(input, Ending::mayStopEarly, bytes) {}
  InputBuffer(gzFile input, Ending ending, int32_t bytes = blockSize);
  ~InputBuffer();
  InputBuffer(const InputBuffer&) = delete;
  InputBuffer& operator=(const InputBuffer&) = delete;

  // The current byte, or -1 at the end of the input.
  int current() const { return position < filled ? buffer[position] : -1; }
  void advance() {
    if (++position >= filled) refill();
  }
  bool atEnd() const { return position >= filled; }
  static bool isWhitespace(int c) { return c == 32 || unsigned(c - 9) <= 4; }
  void skipWhitespace() {
    while (isWhitespace(current())) advance();
  }
  void skipLine();
  // Skips whitespace, reads an optionally signed decimal integer. A missing
  // digit is "PARSE ERROR! Unexpected char: %c", a value outside 32 bits
  // names the number; both end the process with status 3.
  int32_t readInteger() {
    // A number found ahead, when the position lies in the whitespace before
    // it: taken without reading its bytes.
    if (token != tokenEnd) {
      while (token->end() <= position)
        if (++token == tokenEnd) break;
      if (token != tokenEnd && token->whitespaceStart() <= position && position <= token->numberStart()) {
        position = token->end();
        return (token++)->value;
      }
    }
    // Fast path, the hot loop of every reader: the whitespace before the
    // number, its sign, at most ten digits and the byte after them all lie
    // inside the buffer, so no refill and no end test is needed. Anything
    // unusual takes the general path.
    if (filled - position >= 12) {
      const unsigned char* p = buffer + position;
      const unsigned char* const safe = buffer + filled - 12;
      while (isWhitespace(*p) && p < safe) p++;
      position = int32_t(p - buffer);
      if (isWhitespace(*p)) return int32_t(readSigned(uint64_t(INT32_MAX), 32));
      // The sign without a branch: in clauses it is as good as random.
      const bool negative = *p == '-';
      p += negative | (*p == '+');
      // Up to seven digits at once: the eight bytes from the first digit
      // hold the number and the byte after it.
      const uint64_t word = eightBytes(p);
      const int digits = leadingDigits(word);
      if (digits > 0 && digits < 8) {
        position = int32_t(p + digits - buffer);
        const int32_t value = int32_t(digitValue(word, digits));
        return negative ? -value : value;
      }
      if (digits == 8) {
        uint64_t value = 0;
        unsigned digit = unsigned(*p) - '0';
        for (int k = 0; k < 10 && digit <= 9; k++) {
          value = value * 10 + digit;
          digit = unsigned(*++p) - '0';
        }
        if (digit > 9 && value <= uint64_t(INT32_MAX) + (negative ? 1 : 0)) {
          position = int32_t(p - buffer);
          return negative ? int32_t(-int64_t(value)) : int32_t(value);
        }
      }
    }
    return int32_t(readSigned(uint64_t(INT32_MAX), 32));
  }
  // The same for signed 64-bit values (MaxSAT weights).
  int64_t readInteger64();

 private:
  void refill();
  [[noreturn]] void readFailed();
  // Reads sign and digits; the magnitude may not exceed the limit of its
  // sign (maxPositive, or maxPositive + 1 when negative).
  int64_t readSigned(uint64_t maxPositive, int bits);
  [[noreturn]] void numberOutOfRange(bool negative, uint64_t valueSoFar, int bits);

  gzFile stream;
  const int32_t blockBytes;
  unsigned char* const ownBlock;  // the first block, and every block without read-ahead
  ReadAhead* readAhead = nullptr;
  unsigned char* buffer;  // the block being read
  // The numbers found ahead in it that are not yet passed.
  const NumberToken* token = nullptr;
  const NumberToken* tokenEnd = nullptr;
  int32_t position = 0;
  int32_t filled = 0;
};

}  // namespace tessar
