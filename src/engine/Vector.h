// The engine's growable array.
//
// Pop and shrink only lower the count: for plain element types the storage
// keeps removed elements until they are overwritten, which the
// pseudo-Boolean layer relies on when it reads undone trail entries right
// after a backtrack. Capacity never shrinks except through clear(true).
// Growth follows a fixed rule (about 1.5x, even capacities) so that memory
// use is predictable; any failure throws OutOfMemoryException.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/Types.h"

namespace cdcl {

template <class T>
class Vector {
 public:
  Vector() = default;
  explicit Vector(int n) { growTo(n); }
  Vector(int n, const T& fill) { growTo(n, fill); }
  Vector(const Vector& other) { other.copyTo(*this); }
  Vector(Vector&& other) noexcept { other.moveTo(*this); }
  Vector& operator=(const Vector& other) {
    if (this != &other) other.copyTo(*this);
    return *this;
  }
  Vector& operator=(Vector&& other) noexcept {
    if (this != &other) {
      clear(true);
      other.moveTo(*this);
    }
    return *this;
  }
  ~Vector() { clear(true); }

  int size() const { return count; }
  bool empty() const { return count == 0; }
  int capacity() const { return cap; }

  T& operator[](int i) { return data[i]; }
  const T& operator[](int i) const { return data[i]; }
  T& last() { return data[count - 1]; }
  const T& last() const { return data[count - 1]; }
  T* begin() { return data; }
  T* end() { return data + count; }
  const T* begin() const { return data; }
  const T* end() const { return data + count; }

  void push(const T& element) {
    if (count == cap) {
      // The element may live inside this vector; copy it before growing.
      T copy(element);
      growCapacity(growthStep(cap) > 2 ? growthStep(cap) : 2);
      new (&data[count]) T(std::move(copy));
    } else {
      new (&data[count]) T(element);
    }
    count++;
  }
  void push(T&& element) {
    if (count == cap) {
      T moved(std::move(element));
      growCapacity(growthStep(cap) > 2 ? growthStep(cap) : 2);
      new (&data[count]) T(std::move(moved));
    } else {
      new (&data[count]) T(std::move(element));
    }
    count++;
  }
  // Push with room already reserved (hot paths that have called growTo).
  void pushUnchecked(const T& element) { new (&data[count++]) T(element); }
  // Takes in the elements a loop wrote through begin() beyond the count
  // (within the capacity), for loops that keep the count in a register.
  void takeWritten(int newCount) {
    static_assert(std::is_trivially_copyable<T>::value, "the elements are written as plain values");
    count = newCount;
  }

  void pop() {
    count--;
    if (!std::is_trivially_destructible<T>::value) data[count].~T();
  }
  void shrink(int n) {
    if (!std::is_trivially_destructible<T>::value)
      for (int i = count - n; i < count; i++) data[i].~T();
    count -= n;
  }
  // Keeps the first n elements.
  void truncate(int n) { shrink(count - n); }

  void clear(bool release = false) {
    if (data == nullptr) return;
    shrink(count);
    if (release) {
      std::free(data);
      data = nullptr;
      cap = 0;
    }
  }

  // Ensures at least n elements, new ones value-initialised or set to fill.
  void growTo(int n) {
    if (count >= n) return;
    reserve(n);
    for (int i = count; i < n; i++) new (&data[i]) T();
    count = n;
  }
  void growTo(int n, const T& fill) {
    if (count >= n) return;
    reserve(n);
    for (int i = count; i < n; i++) new (&data[i]) T(fill);
    count = n;
  }
  // Capacity for at least m elements, by the growth-to rule.
  void reserve(int m) {
    if (cap >= m) return;
    int64_t wanted = ((int64_t(m) - cap + 1) & ~int64_t(1));
    int64_t step = growthStep(cap);
    growCapacity(wanted > step ? wanted : step);
  }

  void copyTo(Vector& target) const {
    target.clear();
    target.reserve(count);
    for (int i = 0; i < count; i++) new (&target.data[i]) T(data[i]);
    target.count = count;
  }
  void moveTo(Vector& target) {
    target.clear(true);
    target.data = data;
    target.count = count;
    target.cap = cap;
    data = nullptr;
    count = 0;
    cap = 0;
  }

 private:
  static int64_t growthStep(int capacity) { return ((capacity >> 1) + 2) & ~1; }

  void growCapacity(int64_t increase) {
    if (increase > int64_t(INT32_MAX) - cap) throw OutOfMemoryException();
    int newCap = int(cap + increase);
    if (std::is_trivially_copyable<T>::value) {
      void* grown = std::realloc(static_cast<void*>(data), size_t(newCap) * sizeof(T));
      if (grown == nullptr) throw OutOfMemoryException();
      data = static_cast<T*>(grown);
    } else {
      T* grown = static_cast<T*>(std::malloc(size_t(newCap) * sizeof(T)));
      if (grown == nullptr) throw OutOfMemoryException();
      for (int i = 0; i < count; i++) {
        new (&grown[i]) T(std::move(data[i]));
        data[i].~T();
      }
      std::free(data);
      data = grown;
    }
    cap = newCap;
  }

  T* data = nullptr;
  int count = 0;
  int cap = 0;
};

}  // namespace cdcl
