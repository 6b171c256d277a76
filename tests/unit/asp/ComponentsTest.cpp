// Strongly connected components and their numbering.
#include <gtest/gtest.h>

#include <vector>

#include "asp/DependencyComponents.h"

namespace {

// The list at index v becomes vertex v, so an empty list must still be closed, or later vertices
// would shift down by one.
tessar::DependencyGraph graphOf(const std::vector<std::vector<int32_t>>& edges) {
  tessar::DependencyGraph g;
  for (const auto& list : edges) {
    for (int32_t t : list) g.addEdge(t);
    g.closeVertex();
  }
  return g;
}

TEST(AspComponents, NumberedInTheOrderTarjanCompletesThem) {
  // 0; 1 -> 2 -> 3 -> 2 and 1 -> 4; 5 alone.
  const auto g = graphOf({{}, {2, 4}, {3}, {2}, {}, {}});
  // The walk finishes 0 first, then {2, 3} as component 1, then 4 as 2, and only then 1 itself as
  // 3; 5 comes last with 4.
  const std::vector<int32_t> expected = {0, 3, 1, 1, 2, 4};
  EXPECT_EQ(tessar::stronglyConnectedComponents(g), expected);
}

TEST(AspComponents, EdgesAreFollowedInInsertionOrder) {
  const auto g = graphOf({{}, {4, 2}, {}, {}, {}});
  const std::vector<int32_t> expected = {0, 3, 2, 4, 1};
  EXPECT_EQ(tessar::stronglyConnectedComponents(g), expected);
}

TEST(AspComponents, LongChainNeedsNoDeepRecursion) {
  const int n = 300000;
  std::vector<std::vector<int32_t>> edges(n);
  for (int v = 0; v + 1 < n; v++) edges[v] = {v + 1};
  // The closing edge turns the path of 300000 vertices into one cycle, hence component 0
  // throughout.
  edges[n - 1] = {0};
  const auto components = tessar::stronglyConnectedComponents(graphOf(edges));
  for (int v = 0; v < n; v++) ASSERT_EQ(components[v], 0);
}

}  // namespace
