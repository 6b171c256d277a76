// Formulas as lists of DIMACS clauses and the brute-force answers the
// randomised tests compare the solver with. An assignment is a bit set:
// bit v - 1 holds the value of variable v; up to about 20 variables.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace testsupport {

using Formula = std::vector<std::vector<int>>;

inline bool satisfiedBy(const Formula& f, uint32_t assignment) {
  for (const std::vector<int>& clause : f) {
    bool satisfied = false;
    for (int l : clause)
      if (((assignment >> (std::abs(l) - 1)) & 1) == (l > 0 ? 1u : 0u)) {
        satisfied = true;
        break;
      }
    if (!satisfied) return false;
  }
  return true;
}

// Whether some assignment of the first `variables` variables satisfies the
// clauses and the given unit literals.
inline bool bruteForceSatisfiable(const Formula& f, int variables, const std::vector<int>& units = {}) {
  // Each clause as (positive, negative) masks: it holds when a positive
  // literal's bit is set or a negative literal's bit is clear.
  std::vector<std::pair<uint32_t, uint32_t>> masks;
  for (const std::vector<int>& clause : f) {
    uint32_t pos = 0, neg = 0;
    for (int x : clause) (x > 0 ? pos : neg) |= 1u << (std::abs(x) - 1);
    masks.push_back({pos, neg});
  }
  for (int x : units) {
    const uint32_t bit = 1u << (std::abs(x) - 1);
    masks.push_back(x > 0 ? std::make_pair(bit, 0u) : std::make_pair(0u, bit));
  }
  for (uint32_t a = 0; a < (1u << variables); a++) {
    bool ok = true;
    for (const auto& m : masks)
      if (((a & m.first) | (~a & m.second)) == 0) {
        ok = false;
        break;
      }
    if (ok) return true;
  }
  return false;
}

// `holes` + 1 pigeons in `holes` holes: unsatisfiable, and hard for
// resolution.
inline Formula pigeonhole(int holes) {
  Formula f;
  const int pigeons = holes + 1;
  auto var = [holes](int p, int h) { return p * holes + h + 1; };
  for (int p = 0; p < pigeons; p++) {
    std::vector<int> clause;
    for (int h = 0; h < holes; h++) clause.push_back(var(p, h));
    f.push_back(clause);
  }
  for (int h = 0; h < holes; h++)
    for (int p = 0; p < pigeons; p++)
      for (int q = p + 1; q < pigeons; q++) f.push_back({-var(p, h), -var(q, h)});
  return f;
}

}  // namespace testsupport
