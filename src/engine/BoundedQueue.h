// A moving window of the last maxSize values with a running sum, for the
// restart and blocking averages: push and average are O(1).
#pragma once

#include <cstdint>

#include "engine/Vector.h"

namespace cdcl {

class BoundedQueue {
 public:
  void initialise(int windowSize) {
    maxSize = windowSize;
    elements.growTo(windowSize, 0);
    clearFast();
  }
  void push(uint32_t x) {
    if (size == maxSize) {
      sum -= elements[last];
      if (++last == maxSize) last = 0;
    } else {
      size++;
    }
    sum += x;
    elements[first] = x;
    if (++first == maxSize) {
      first = 0;
      last = 0;
    }
  }
  // Integer quotient, truncated to 32 bits: an estimate, not an exact mean.
  uint32_t average() const { return uint32_t(sum / uint64_t(size)); }
  bool isFull() const { return size == maxSize; }
  void clearFast() {
    first = 0;
    last = 0;
    size = 0;
    sum = 0;
  }
  int count() const { return size; }

 private:
  Vector<uint32_t> elements;
  int first = 0;
  int last = 0;
  uint64_t sum = 0;
  int maxSize = 0;
  int size = 0;
};

}  // namespace cdcl
