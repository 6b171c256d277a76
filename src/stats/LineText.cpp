/*
 * Turns text and numbers into characters of one fixed buffer. The number formatters fill a small
 * stack array from its end backwards, because the lowest digit comes out first, and hand the
 * result to field(), the one place that pads, cuts off and appends. The finished line leaves
 * either through raw write calls or through stdio.
 */
#include "stats/LineText.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tessar {

namespace {

// Digits of `value` written backwards from `end`; returns the first one.
char* digitsBefore(char* end, uint64_t value) {
  // Runs at least once, so that 0 yields the digit "0".
  do {
    *--end = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

}  // namespace

void LineText::field(const char* s, size_t n) {
  // Width 9 and a 4-character field give 5 spaces; a longer field gets none and is not shortened.
  for (size_t i = n; int(i) < pendingWidth && length < capacity; i++) buffer[length++] = ' ';
  // A width holds for one field only.
  pendingWidth = 0;
  for (size_t i = 0; i < n && length < capacity; i++) buffer[length++] = s[i];
}

LineText& LineText::text(const char* s) {
  field(s, std::strlen(s));
  return *this;
}

LineText& LineText::unsignedInteger(uint64_t value) {
  char digits[24];
  char* first = digitsBefore(digits + sizeof digits, value);
  field(first, size_t(digits + sizeof digits - first));
  return *this;
}

LineText& LineText::integer(int64_t value) {
  char digits[24];
  // Negating in unsigned arithmetic keeps INT64_MIN defined, whose magnitude does not fit int64_t.
  uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
  char* first = digitsBefore(digits + sizeof digits, magnitude);
  if (value < 0) *--first = '-';
  field(first, size_t(digits + sizeof digits - first));
  return *this;
}

LineText& LineText::fixed(double value, int decimals) {
  if (decimals > 6) decimals = 6;
  uint64_t scale = 1;
  for (int i = 0; i < decimals; i++) scale *= 10;
  bool negative = value < 0;
  double magnitude = negative ? -value : value;
  // Beyond 2^63 / 10^6 (or not a number) the figure is not worth a digit.
  if (!(magnitude < 9.2e12)) {
    field("-", 1);
    return *this;
  }
  // Rounds half up on the scaled integer: 1.25 with 3 decimals becomes 1250, printed as 1.250.
  uint64_t scaled = uint64_t(magnitude * double(scale) + 0.5);
  char digits[32];
  char* end = digits + sizeof digits;
  char* first = end;
  if (decimals > 0) {
    uint64_t fraction = scaled % scale;
    // Writes exactly `decimals` digits, which keeps leading zeros: 0.05 with 2 decimals has
    // fraction 5, written as "05".
    for (int i = 0; i < decimals; i++) {
      *--first = char('0' + fraction % 10);
      fraction /= 10;
    }
    *--first = '.';
  }
  first = digitsBefore(first, scaled / scale);
  // A negative value that rounds to zero prints without a sign.
  if (negative && scaled != 0) *--first = '-';
  field(first, size_t(end - first));
  return *this;
}

void LineText::writeToStandardOutput() const {
  const char* rest = buffer;
  size_t left = length;
  while (left > 0) {
    // May write only part of the line, hence the loop over the rest.
    ssize_t written = ::write(STDOUT_FILENO, rest, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    rest += written;
    left -= size_t(written);
  }
}

void LineText::printAndFlush() const {
  std::fwrite(buffer, 1, length, stdout);
  std::fflush(stdout);
}

}  // namespace tessar
