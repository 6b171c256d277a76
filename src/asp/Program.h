// The ground program as it is held while it is read, simplified at level 0
// and turned into clauses: rules are tagged element vectors, weight rules
// keep their weights beside their elements.
#pragma once

#include <cstdint>

#include "engine/Types.h"
#include "engine/Vector.h"

namespace tessar {

using cdcl::Literal;
using cdcl::Variable;
using cdcl::Vector;

enum ElementKind : uint32_t {
  supportedHead = 0,      // head atom of the rule
  unsupportedHead = 1,    // head no longer supported: another head of the rule is true
  positiveBody = 2,       // body atom a
  negativeBody = 3,       // body literal not a
  doubleNegatedBody = 4,  // not not a, added for the head of a choice rule
};
constexpr int elementKindCount = 5;

// One 32-bit word: the atom's variable in bits 0 to 28, the kind above.
using RuleElement = uint32_t;
constexpr Variable largestElementVariable = 0x1FFFFFFF;

inline RuleElement makeElement(Variable v, ElementKind kind) { return uint32_t(v) | (uint32_t(kind) << 29); }
inline Variable elementVariable(RuleElement e) { return Variable(e & 0x1FFFFFFFu); }
inline ElementKind elementKind(RuleElement e) { return ElementKind(e >> 29); }
inline bool isHeadKind(ElementKind kind) { return kind == supportedHead || kind == unsupportedHead; }

// The literal that is true when the element fails its rule. The clause of
// the clause literals of all elements is the rule read as an implication.
inline Literal clauseLiteral(RuleElement e) {
  const ElementKind kind = elementKind(e);
  const Variable v = elementVariable(e);
  return kind == positiveBody || kind == doubleNegatedBody ? cdcl::negativeLiteral(v) : cdcl::positiveLiteral(v);
}

// True exactly when the body element holds.
inline Literal bodyTrueLiteral(RuleElement e) { return cdcl::negate(clauseLiteral(e)); }

// A normal or choice rule: heads and body together. A rule that has lost
// all its elements has size 0 and is inert.
struct Rule {
  Vector<RuleElement> elements;
  // Position of the rule in the supported-head occurrence list of its head,
  // so that retiring it does not search that list. Rules made by the reader
  // have a single supported head.
  int32_t headSlot = -1;

  int size() const { return elements.size(); }
};

// Head holds when the weights of the true body literals reach `bound`.
struct WeightRule {
  RuleElement head = 0;
  Vector<RuleElement> elements;  // positiveBody and negativeBody only
  Vector<int64_t> weights;       // weights[i] belongs to elements[i]
  int64_t bound = 0;             // still to be reached; 0 or less: satisfied
  int64_t trueWeight = 0;        // weights of positive elements whose atom is true
  // The literal that holds exactly when the weights reach the bound: the
  // head itself when the rule is its head's only rule, otherwise a body
  // variable made by completion.
  Literal bodyLiteral = cdcl::undefinedLiteral;
};

}  // namespace tessar
