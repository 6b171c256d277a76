// Binary heap of variables with a position table (-1 when absent). The
// order is not stored: every operation that compares takes it as `before`,
// a callable telling whether variable a goes strictly before variable b, so
// that the heap owns no pointer into its keys and copies like a value.
//
// Ties never move an element: a variable rises only past a parent it goes
// strictly before, and sinks towards the child that goes strictly before
// it (the left child on ties).
#pragma once

#include "engine/Types.h"
#include "engine/Vector.h"

namespace cdcl {

class IndexedHeap {
 public:
  bool empty() const { return heap.empty(); }
  int size() const { return heap.size(); }
  bool contains(Variable v) const { return v < positions.size() && positions[v] >= 0; }
  // Inserts the variables of the literals in [from, to), last first, that
  // `wanted` accepts and the heap lacks: the same as testing and inserting
  // each in turn. The position table is read through locals, refreshed only
  // after an insertion, since most variables are found present.
  template <class Wanted, class Before>
  void insertMissingBackwards(const Literal* from, const Literal* to, Wanted wanted, Before before) {
    const int32_t* table = positions.begin();
    int tableSize = positions.size();
    for (const Literal* l = to; l != from;) {
      const Variable v = variableOf(*--l);
      if ((v < tableSize && table[v] >= 0) || !wanted(v)) continue;
      insert(v, before);
      table = positions.begin();
      tableSize = positions.size();
    }
  }
  Variable operator[](int i) const { return heap[i]; }
  void growTo(int variableCount) { positions.growTo(variableCount, -1); }

  // Inserting a variable that is already in the heap does nothing.
  template <class Before>
  void insert(Variable v, Before before) {
    positions.growTo(v + 1, -1);
    if (positions[v] >= 0) return;
    positions[v] = heap.size();
    heap.push(v);
    moveUp(positions[v], before);
  }
  template <class Before>
  Variable removeFirst(Before before) {
    Variable first = heap[0];
    Variable lastVar = heap.last();
    heap[0] = lastVar;
    positions[lastVar] = 0;
    positions[first] = -1;
    heap.pop();
    if (heap.size() > 1) moveDown(0, before);
    return first;
  }
  // Restores the order after v's key moved towards the front, towards the
  // back, or either way. v must be in the heap.
  template <class Before>
  void movedForward(Variable v, Before before) {
    moveUp(positions[v], before);
  }
  template <class Before>
  void movedBack(Variable v, Before before) {
    moveDown(positions[v], before);
  }
  template <class Before>
  void reposition(Variable v, Before before) {
    moveUp(positions[v], before);
    moveDown(positions[v], before);
  }
  // Rebuilds from the given variables, in place (positions reset first).
  template <class Before>
  void build(const Vector<Variable>& variables, Before before) {
    clear(false);
    for (int i = 0; i < variables.size(); i++) {
      positions.growTo(variables[i] + 1, -1);
      positions[variables[i]] = i;
      heap.push(variables[i]);
    }
    for (int i = heap.size() / 2 - 1; i >= 0; i--) moveDown(i, before);
  }
  // Empties the heap, resetting every position to absent; with `release`
  // the storage goes too.
  void clear(bool release) {
    for (int i = 0; i < heap.size(); i++) positions[heap[i]] = -1;
    heap.clear(release);
    if (release) positions.clear(true);
  }

 private:
  template <class Before>
  void moveUp(int i, Before before) {
    Variable v = heap[i];
    while (i > 0) {
      int parent = (i - 1) >> 1;
      if (!before(v, heap[parent])) break;
      heap[i] = heap[parent];
      positions[heap[i]] = i;
      i = parent;
    }
    heap[i] = v;
    positions[v] = i;
  }
  template <class Before>
  void moveDown(int i, Before before) {
    Variable v = heap[i];
    int n = heap.size();
    while (2 * i + 1 < n) {
      int child = 2 * i + 1;
      if (child + 1 < n && before(heap[child + 1], heap[child])) child++;
      if (!before(heap[child], v)) break;
      heap[i] = heap[child];
      positions[heap[i]] = i;
      i = child;
    }
    heap[i] = v;
    positions[v] = i;
  }

  Vector<Variable> heap;
  Vector<int32_t> positions;
};

}  // namespace cdcl
