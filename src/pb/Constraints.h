// Linear constraints over literals, as stored by the pseudo-Boolean layer.
#pragma once

#include <cstdint>

#include "engine/Types.h"
#include "engine/Vector.h"

namespace tessar {

using cdcl::Literal;
using cdcl::Vector;

// At least `bound` of the literals are true.
struct CardinalityConstraint {
  Vector<Literal> literals;
  int32_t bound = 0;
  // literal count - bound - literals counted false by propagation
  int32_t slack = 0;
  // Literals counted false by propagation, in that order.
  Vector<Literal> falsified;
};

// The coefficients of the true literals sum to at least `bound`.
struct WeightedConstraint {
  Vector<Literal> literals;
  Vector<int32_t> coefficients;  // positive and ascending once stored
  int32_t bound = 0;
  // sum of coefficients - bound - coefficients of literals counted false
  int32_t slack = 0;
  Vector<int32_t> falsifiedPositions;
  // Position of the largest-coefficient literal not yet seen false.
  int32_t scanIndex = 0;
};

// One term of a weighted constraint while it is being normalised. Kept in
// 64 bits so that negated, merged and summed coefficients never wrap.
struct WeightedTerm {
  Literal literal;
  int64_t coefficient;
};

}  // namespace tessar
