// Ring buffer of clause references for backward subsumption. It starts with
// one entry and grows to (3 * size + 1) / 2 entries when it fills.
#pragma once

#include "engine/Types.h"
#include "engine/Vector.h"

namespace cdcl {

// Entries occupy the circular range from first up to, but not including, end, so equal indices
// mean empty; push enlarges a full buffer at once to keep one slot free. Callers check for
// emptiness before peek or pop.
class ClauseQueue {
 public:
  ClauseQueue() { buffer.growTo(1); }

  // Once end has wrapped, first 3 and end 1 in 5 slots give 3.
  int size() const { return end >= first ? end - first : end - first + buffer.size(); }
  bool empty() const { return first == end; }
  int bufferSize() const { return buffer.size(); }
  ClauseRef operator[](int i) const { return buffer[(first + i) % buffer.size()]; }
  ClauseRef peek() const { return buffer[first]; }
  void pop() {
    if (++first == buffer.size()) first = 0;
  }
  void push(ClauseRef item) {
    buffer[end] = item;
    if (++end == buffer.size()) end = 0;
    if (end == first) {
      int oldSize = buffer.size();
      Vector<ClauseRef> grown((3 * oldSize + 1) / 2);
      int j = 0;
      // Unwraps oldest first, preserving queue order from index 0.
      for (int i = first; i < oldSize; i++) grown[j++] = buffer[i];
      for (int i = 0; i < end; i++) grown[j++] = buffer[i];
      grown.moveTo(buffer);
      first = 0;
      end = oldSize;
    }
  }
  ClauseRef& at(int i) { return buffer[(first + i) % buffer.size()]; }
  void clear(bool release = false) {
    buffer.clear(release);
    // Indexing and push need at least one slot.
    buffer.growTo(1);
    first = end = 0;
  }

 private:
  Vector<ClauseRef> buffer;
  int first = 0;
  int end = 0;
};

}  // namespace cdcl
