// A table of lists, one per literal code or variable (occurrence lists, the
// pseudo-Boolean layer's record lists; the watch lists keep their headers
// the same way, in WatchStore).
//
// A header declares its variable count, and every variable gets its lists,
// used or not: a Vector of 16-byte list headers per table would write every
// header, and the pages of an input that declares millions of variables but
// uses few would all be resident. Here the headers live in memory taken
// from the system in whole pages (ArenaMemory), which arrive zeroed, and an
// all-zero header is an empty list; so the table never writes the header of
// a list that stays empty, and its untouched pages cost nothing. Where that
// memory comes from the general heap, new headers are zeroed explicitly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/ArenaMemory.h"
#include "engine/Types.h"
#include "engine/Vector.h"

namespace cdcl {

template <class T>
class ListTable {
 public:
  ListTable() = default;
  ListTable(const ListTable& other) {
    growTo(other.count);
    for (int i = 0; i < count; i++)
      if (other.lists[i].capacity() > 0) other.lists[i].copyTo(lists[i]);
  }
  ListTable& operator=(const ListTable&) = delete;
  ~ListTable() { release(); }

  int size() const { return count; }
  Vector<T>& operator[](int i) { return lists[i]; }
  const Vector<T>& operator[](int i) const { return lists[i]; }
  Vector<T>* begin() { return lists; }
  Vector<T>* end() { return lists + count; }
  const Vector<T>* begin() const { return lists; }
  const Vector<T>* end() const { return lists + count; }

  // At least n lists; the new ones are empty.
  void growTo(int n) {
    if (n <= count) return;
    if (n > capacity) reserve(n);
    count = n;
  }

  // Frees every list and the table itself.
  void release() {
    for (int i = 0; i < count; i++) lists[i].clear(true);
    releaseArenaMemory(lists, bytesFor(capacity));
    lists = nullptr;
    count = 0;
    capacity = 0;
  }

 private:
  static size_t bytesFor(int n) { return size_t(n) * sizeof(Vector<T>); }

  // Grows by half at least: the room beyond the lists in use is never
  // written, so it costs address space only.
  void reserve(int n) {
    int64_t grown = int64_t(capacity) + (capacity >> 1) + 64;
    if (grown < n) grown = n;
    if (grown > INT32_MAX) grown = INT32_MAX;
    void* region = resizeArenaMemory(lists, bytesFor(capacity), bytesFor(int(grown)));
    if (region == nullptr) throw OutOfMemoryException();
    lists = static_cast<Vector<T>*>(region);
    if (!arenaMemoryArrivesZeroed())
      std::memset(static_cast<void*>(lists + capacity), 0, bytesFor(int(grown) - capacity));
    capacity = int(grown);
  }

  // An all-zero Vector is an empty one (null storage, count and capacity 0).
  Vector<T>* lists = nullptr;
  int count = 0;
  int capacity = 0;
};

}  // namespace cdcl
