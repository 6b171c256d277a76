// A text line assembled in a fixed buffer without allocation or stdio, so
// that the signal handler can build and write the interrupt summary with
// the same code as the normal path. Text beyond the buffer is cut off.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessar {

class LineText {
 public:
  LineText& text(const char* s);
  LineText& integer(int64_t value);
  LineText& unsignedInteger(uint64_t value);
  // value rounded to `decimals` places (at most 6), e.g. 1.250.
  LineText& fixed(double value, int decimals);
  // The next field right-aligned in `width` characters.
  LineText& alignRight(int width) {
    pendingWidth = width;
    return *this;
  }
  // " name=", before the value of a key=value figure.
  LineText& key(const char* name) { return text(" ").text(name).text("="); }
  LineText& lineEnd() { return text("\n"); }

  const char* data() const { return buffer; }
  size_t size() const { return length; }
  // write(2) to standard output until done: async-signal-safe.
  void writeToStandardOutput() const;
  // Through stdio, flushed, for the normal path (keeps the order of the
  // other output lines).
  void printAndFlush() const;

 private:
  void field(const char* s, size_t n);

  static constexpr size_t capacity = 1024;
  char buffer[capacity];
  size_t length = 0;
  int pendingWidth = 0;
};

}  // namespace tessar
