// Literals written as DIMACS integers in the unit tests: 1 is variable 0
// positive, -1 its negation.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/Clause.h"
#include "engine/Types.h"
#include "engine/Vector.h"

namespace testsupport {

inline cdcl::Literal lit(int dimacs) { return cdcl::makeLiteral(std::abs(dimacs) - 1, dimacs < 0); }

inline int dimacs(cdcl::Literal l) {
  const int number = cdcl::variableOf(l) + 1;
  return cdcl::isNegative(l) ? -number : number;
}

inline std::vector<int> dimacsList(const cdcl::Vector<cdcl::Literal>& literals) {
  std::vector<int> out;
  for (cdcl::Literal l : literals) out.push_back(dimacs(l));
  return out;
}

// The literals of a stored clause, in clause order.
inline std::vector<int> dimacsList(const cdcl::Clause& c) {
  std::vector<int> out;
  for (uint32_t i = 0; i < c.size; i++) out.push_back(dimacs(c[int(i)]));
  return out;
}

}  // namespace testsupport
