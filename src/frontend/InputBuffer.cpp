#include "frontend/InputBuffer.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Types.h"
#include "options/ProcessEnd.h"

namespace tessar {

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

InputBuffer::InputBuffer(gzFile input, Ending ending, int32_t bytes)
    : stream(input), blockBytes(bytes), ownBlock(static_cast<unsigned char*>(std::malloc(size_t(bytes)))) {
  if (ownBlock == nullptr) throw cdcl::OutOfMemoryException();
  buffer = ownBlock;
  // A larger stream buffer speeds up decompression; it must be set before
  // the first read.
  if (stream != nullptr) gzbuffer(stream, 1 << 17);
  try {
    refill();
  } catch (...) {  // a read error when ending is switched to returning
    std::free(ownBlock);
    throw;
  }
  // Only a full first block can have more behind it.
  if (filled == blockBytes) readAhead = ReadAhead::start(stream, blockBytes, ending == Ending::atStreamEnd);
}

InputBuffer::~InputBuffer() {
  delete readAhead;
  std::free(ownBlock);
}

void InputBuffer::refill() {
  position = 0;
  filled = 0;
  token = tokenEnd = nullptr;
  if (stream == nullptr) return;
  if (readAhead != nullptr) {
    ReadAhead::Block block = readAhead->next();
    if (block.length < 0) readFailed();
    if (block.bytes != nullptr) buffer = block.bytes;
    filled = block.length;
    token = block.tokens;
    tokenEnd = block.tokens + block.tokenCount;
    return;
  }
  int count = gzread(stream, ownBlock, unsigned(blockBytes));
  // A truncated compressed stream is not a failed read for gzread; its
  // error state tells it apart from a clean end.
  int error = Z_OK;
  gzerror(stream, &error);
  if (count < 0 || error != Z_OK) readFailed();
  filled = count;
}

void InputBuffer::readFailed() {
  int error = Z_OK;
  std::fprintf(stderr, "ERROR! Could not read the input: %s\n", gzerror(stream, &error));
  cdcl::endProcess(3);
}

void InputBuffer::skipLine() {
  for (;;) {
    int c = current();
    if (c < 0) return;
    advance();
    if (c == '\n') return;
  }
}

int64_t InputBuffer::readSigned(uint64_t maxPositive, int bits) {
  skipWhitespace();
  bool negative = false;
  int c = current();
  if (c == '-') {
    negative = true;
    advance();
  } else if (c == '+') {
    advance();
  }
  c = current();
  if (!isDigit(c)) unexpectedChar(c);

  // Overflow test without division: value * 10 + digit <= limit.
  uint64_t limit = negative ? maxPositive + 1 : maxPositive;
  uint64_t cutoff = limit / 10;
  int cutDigit = int(limit % 10);
  uint64_t value = 0;
  do {
    int digit = c - '0';
    if (value > cutoff || (value == cutoff && digit > cutDigit)) numberOutOfRange(negative, value, bits);
    value = value * 10 + uint64_t(digit);
    advance();
    c = current();
  } while (isDigit(c));

  if (!negative) return int64_t(value);
  return value == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(value);
}

void InputBuffer::numberOutOfRange(bool negative, uint64_t valueSoFar, int bits) {
  // Name the number as written, shortened when it is very long.
  char text[96];
  int length = std::snprintf(text, sizeof text, "%s%llu", negative ? "-" : "",
                             static_cast<unsigned long long>(valueSoFar));
  bool shortened = false;
  for (int c = current(); isDigit(c); advance(), c = current()) {
    if (length < 64)
      text[length++] = char(c);
    else
      shortened = true;
  }
  text[length] = '\0';
  parseError("Number does not fit in %d bits: %s%s", bits, text, shortened ? "..." : "");
}

int64_t InputBuffer::readInteger64() { return readSigned(uint64_t(INT64_MAX), 64); }

}  // namespace tessar
