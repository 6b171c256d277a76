// One node of the totalizer trees that the oll strategy builds over a
// core's soft literals (Totalizers.cpp, TotalizerMerging.cpp).
#pragma once

#include <cstdint>

#include "engine/Types.h"
#include "engine/Vector.h"

namespace tessar {

// A node counts the true literals among its inputs: outputs[i] is implied
// true when at least i + 1 of them are. Outputs are created on demand.
// A native root has no children: it keeps the core's literals in
// `inputs` and each output is one pseudo-Boolean constraint over them.
// A view (right -1, left the viewed root) counts the viewed root's true
// inputs beyond `offset`: its output i is the root's output offset + i.
struct TotalizerNode {
  int32_t left = -1;
  int32_t right = -1;
  int32_t size = 1;
  int32_t offset = 0;
  cdcl::Vector<cdcl::Literal> outputs;
  cdcl::Vector<cdcl::Literal> inputs;
};

}  // namespace tessar
