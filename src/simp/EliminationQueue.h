// Candidates for variable elimination, cheapest first: a binary min-heap
// keyed by the product of the variable's positive and negative occurrence
// counts. Keys are recomputed on every comparison, never cached, so the
// heap is repaired explicitly whenever a count changes.
#pragma once

#include <cstdint>

#include "engine/Types.h"
#include "engine/Vector.h"

namespace cdcl {

class EliminationQueue {
 public:
  explicit EliminationQueue(const Vector<int32_t>& occurrenceCounts) : counts(&occurrenceCounts) {}
  void rebindCounts(const Vector<int32_t>& c) { counts = &c; }

  bool empty() const { return heap.empty(); }
  int size() const { return heap.size(); }
  bool contains(Variable v) const { return v < positions.size() && positions[v] >= 0; }
  void growTo(int variableCount) { positions.growTo(variableCount, -1); }

  void insert(Variable v) {
    positions.growTo(v + 1, -1);
    positions[v] = heap.size();
    heap.push(v);
    moveUp(positions[v]);
  }
  Variable removeFirst() {
    Variable first = heap[0];
    Variable lastVar = heap.last();
    heap[0] = lastVar;
    positions[lastVar] = 0;
    positions[first] = -1;
    heap.pop();
    if (heap.size() > 1) moveDown(0);
    return first;
  }
  void moveUpVariable(Variable v) { moveUp(positions[v]); }
  void moveDownVariable(Variable v) { moveDown(positions[v]); }
  // Key changed in either direction.
  void reposition(Variable v) {
    moveUp(positions[v]);
    moveDown(positions[v]);
  }
  // Empties the heap, resetting every position to absent.
  void clear(bool release) {
    for (int i = 0; i < heap.size(); i++) positions[heap[i]] = -1;
    heap.clear(release);
    if (release) positions.clear(true);
  }

 private:
  uint64_t key(Variable v) const {
    return uint64_t(uint32_t((*counts)[2 * v])) * uint64_t(uint32_t((*counts)[2 * v + 1]));
  }
  void moveUp(int i) {
    Variable v = heap[i];
    uint64_t k = key(v);
    while (i > 0) {
      int parent = (i - 1) >> 1;
      if (!(k < key(heap[parent]))) break;
      heap[i] = heap[parent];
      positions[heap[i]] = i;
      i = parent;
    }
    heap[i] = v;
    positions[v] = i;
  }
  void moveDown(int i) {
    Variable v = heap[i];
    uint64_t k = key(v);
    int n = heap.size();
    while (2 * i + 1 < n) {
      int child = 2 * i + 1;
      if (child + 1 < n && key(heap[child + 1]) < key(heap[child])) child++;
      if (!(key(heap[child]) < k)) break;
      heap[i] = heap[child];
      positions[heap[i]] = i;
      i = child;
    }
    heap[i] = v;
    positions[v] = i;
  }

  const Vector<int32_t>* counts;
  Vector<Variable> heap;
  Vector<int32_t> positions;
};

}  // namespace cdcl
