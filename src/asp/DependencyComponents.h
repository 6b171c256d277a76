// Strongly connected components of the positive dependency graph.
#pragma once

#include <cstdint>
#include <vector>

namespace tessar {

// A directed graph in compressed rows: the edges of vertex v are
// targets[offsets[v]] .. targets[offsets[v + 1] - 1], in insertion order.
struct DependencyGraph {
  std::vector<int64_t> offsets{0};
  std::vector<int32_t> targets;

  int32_t vertexCount() const { return int32_t(offsets.size() - 1); }
  void addEdge(int32_t target) { targets.push_back(target); }
  // Ends the edge list of the vertex being built and starts the next one.
  void closeVertex() { offsets.push_back(int64_t(targets.size())); }
};

// Tarjan's algorithm: the depth-first search starts from the vertices in
// increasing order and follows each vertex's edges in order; components
// are numbered from 0 in the order in which they are completed. Returns
// the component number of every vertex. Iterative, so that long chains of
// dependencies cannot overflow the call stack.
std::vector<int32_t> stronglyConnectedComponents(const DependencyGraph& graph);

}  // namespace tessar
