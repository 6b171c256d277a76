// Value types shared by the engine and every front end.
//
// A literal is the code 2 * variable + sign (sign 1 = negative), so negation
// flips the lowest bit and a literal indexes per-literal tables directly.
// A truth value is one byte: 0 true, 1 false, anything with bit 1 set
// undefined; the value of a literal is its variable's value XOR its sign.
#pragma once

#include <cstdint>

namespace cdcl {

using Variable = int32_t;
using Literal = int32_t;
using TruthValue = uint8_t;
using ClauseRef = uint32_t;

constexpr Literal undefinedLiteral = -2;
constexpr Literal errorLiteral = -1;

constexpr TruthValue valueTrue = 0;
constexpr TruthValue valueFalse = 1;
constexpr TruthValue valueUndefined = 2;

constexpr ClauseRef noClause = 0xFFFFFFFFu;
// Returned by front-end propagators for a conflict of their own constraints;
// never a valid arena offset.
constexpr ClauseRef frontEndConflict = 0xFFFFFFFEu;

inline Literal makeLiteral(Variable v, bool negative) { return 2 * v + (negative ? 1 : 0); }
inline Literal positiveLiteral(Variable v) { return 2 * v; }
inline Literal negativeLiteral(Variable v) { return 2 * v + 1; }
inline Variable variableOf(Literal l) { return l >> 1; }
inline bool isNegative(Literal l) { return (l & 1) != 0; }
inline Literal negate(Literal l) { return l ^ 1; }

inline bool isUndefined(TruthValue v) { return (v & 2) != 0; }
inline TruthValue truthValueOf(bool b) { return b ? valueTrue : valueFalse; }

// Thrown on any failed allocation or array growth; caught nowhere.
class OutOfMemoryException {};

}  // namespace cdcl
