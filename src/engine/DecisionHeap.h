// Binary max-heap of variables ordered by activity, with a position table
// (-1 when absent). Ties never move an element: a variable rises only past a
// parent of strictly smaller activity, and sinks towards the child of
// strictly greater activity (the left child on ties).
#pragma once

#include "engine/Types.h"
#include "engine/Vector.h"

namespace cdcl {

class DecisionHeap {
 public:
  explicit DecisionHeap(const Vector<double>& activities) : activity(&activities) {}
  DecisionHeap(const DecisionHeap&) = default;
  void rebindActivity(const Vector<double>& a) { activity = &a; }

  bool empty() const { return heap.empty(); }
  int size() const { return heap.size(); }
  bool contains(Variable v) const { return v < positions.size() && positions[v] >= 0; }
  Variable operator[](int i) const { return heap[i]; }

  void insert(Variable v) {
    positions.growTo(v + 1, -1);
    if (positions[v] >= 0) return;
    positions[v] = heap.size();
    heap.push(v);
    moveUp(positions[v]);
  }
  // Restores the order after v's activity grew.
  void increased(Variable v) {
    if (contains(v)) moveUp(positions[v]);
  }
  Variable removeTop() {
    Variable top = heap[0];
    Variable lastVar = heap.last();
    heap[0] = lastVar;
    positions[lastVar] = 0;
    positions[top] = -1;
    heap.pop();
    if (heap.size() > 1) moveDown(0);
    return top;
  }
  // Rebuilds from the given variables (positions reset first).
  void build(const Vector<Variable>& variables) {
    for (int i = 0; i < heap.size(); i++) positions[heap[i]] = -1;
    heap.clear();
    for (int i = 0; i < variables.size(); i++) {
      positions.growTo(variables[i] + 1, -1);
      positions[variables[i]] = i;
      heap.push(variables[i]);
    }
    for (int i = heap.size() / 2 - 1; i >= 0; i--) moveDown(i);
  }
  void growTo(int variableCount) { positions.growTo(variableCount, -1); }

 private:
  bool greater(Variable a, Variable b) const { return (*activity)[a] > (*activity)[b]; }
  void moveUp(int i) {
    Variable v = heap[i];
    while (i > 0) {
      int parent = (i - 1) >> 1;
      if (!greater(v, heap[parent])) break;
      heap[i] = heap[parent];
      positions[heap[i]] = i;
      i = parent;
    }
    heap[i] = v;
    positions[v] = i;
  }
  void moveDown(int i) {
    Variable v = heap[i];
    int n = heap.size();
    while (2 * i + 1 < n) {
      int child = 2 * i + 1;
      if (child + 1 < n && greater(heap[child + 1], heap[child])) child++;
      if (!greater(heap[child], v)) break;
      heap[i] = heap[child];
      positions[heap[i]] = i;
      i = child;
    }
    heap[i] = v;
    positions[v] = i;
  }

  const Vector<double>* activity;
  Vector<Variable> heap;
  Vector<int> positions;
};

}  // namespace cdcl
