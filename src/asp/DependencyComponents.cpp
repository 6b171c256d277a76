/*
 * Numbers graph components by a depth-first search with two stacks: `calls` holds the current
 * path, while `visited` also keeps explored vertices whose component is still open.
 */
#include "asp/DependencyComponents.h"

#include <algorithm>

namespace tessar {

std::vector<int32_t> stronglyConnectedComponents(const DependencyGraph& graph) {
  const int32_t n = graph.vertexCount();
  std::vector<int32_t> component(size_t(n), -1);
  std::vector<int32_t> index(size_t(n), -1);
  std::vector<int32_t> low(size_t(n), 0);
  std::vector<uint8_t> onStack(size_t(n), 0);
  std::vector<int32_t> visited;  // Tarjan's stack
  struct Frame {
    int32_t vertex;
    int64_t nextEdge;
  };
  std::vector<Frame> calls;
  int32_t counter = 0;
  int32_t components = 0;

  auto enter = [&](int32_t v) {
    index[size_t(v)] = low[size_t(v)] = counter++;
    visited.push_back(v);
    onStack[size_t(v)] = 1;
    calls.push_back(Frame{v, graph.offsets[size_t(v)]});
  };

  for (int32_t root = 0; root < n; root++) {
    if (index[size_t(root)] >= 0) continue;
    enter(root);
    while (!calls.empty()) {
      const int32_t v = calls.back().vertex;
      const int64_t edge = calls.back().nextEdge;
      if (edge < graph.offsets[size_t(v) + 1]) {
        // Advance before `enter`, whose push makes the new vertex the back frame; otherwise v
        // would resume on the same edge.
        calls.back().nextEdge++;
        const int32_t w = graph.targets[size_t(edge)];
        if (index[size_t(w)] < 0)
          enter(w);
        else if (onStack[size_t(w)])
          low[size_t(v)] = std::min(low[size_t(v)], index[size_t(w)]);
        continue;
      }
      // All edges of v done: v closes a component when it is its root.
      if (low[size_t(v)] == index[size_t(v)]) {
        int32_t w;
        do {
          w = visited.back();
          visited.pop_back();
          onStack[size_t(w)] = 0;
          component[size_t(w)] = components;
        } while (w != v);
        components++;
      }
      calls.pop_back();
      if (!calls.empty()) {
        const int32_t parent = calls.back().vertex;
        // If v has just closed its component, this changes nothing: low[v] equals index[v], which
        // exceeds the parent's index.
        low[size_t(parent)] = std::min(low[size_t(parent)], low[size_t(v)]);
      }
    }
  }
  return component;
}

}  // namespace tessar
