// The order of the elimination candidates, cheapest first: by the product
// of the variable's positive and negative occurrence counts. Keys are
// computed on every comparison, never cached, so the queue is repaired
// explicitly whenever a count changes.
#pragma once

#include <cstdint>

#include "engine/Types.h"
#include "engine/Vector.h"

namespace cdcl {

struct EliminationOrder {
  const Vector<int32_t>& occurrenceCounts;

  uint64_t key(Variable v) const {
    return uint64_t(uint32_t(occurrenceCounts[2 * v])) * uint64_t(uint32_t(occurrenceCounts[2 * v + 1]));
  }
  bool operator()(Variable a, Variable b) const { return key(a) < key(b); }
};

}  // namespace cdcl
