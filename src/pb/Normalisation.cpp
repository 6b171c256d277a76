// Adding constraints: simplification against the root assignment and
// normalisation into the stored form, or into unit clauses, one clause, or
// nothing at all.
//
// Stored cardinality records hold distinct literals with 1 <= slack and
// bound >= 2 (bound 1 only where a clause could not hold the literals);
// stored weighted records hold distinct literals with positive
// coefficients in ascending order, every coefficient at most the slack, and
// a coefficient sum that fits in 32 bits. Propagation relies on all of it:
// its per-variable counting would miss the second copy of a repeated
// literal, so repeats are merged here into one term with the summed
// coefficient.
#include <algorithm>
#include <cstdint>
#include <new>

#include "frontend/InputErrors.h"
#include "pb/PseudoBooleanSolver.h"

namespace tessar {

namespace {

int64_t greatestCommonDivisor(int64_t a, int64_t b) {
  while (b != 0) {
    int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

int32_t clampTo32(int64_t x) {
  if (x > INT32_MAX) return INT32_MAX;
  if (x < INT32_MIN) return INT32_MIN;
  return int32_t(x);
}

}  // namespace

bool PseudoBooleanSolver::addAtLeast(CardinalityConstraint& c) {
  Vector<Literal>& literals = c.literals;

  // A true literal counts towards the bound; a false one can never help.
  int64_t bound = c.bound;
  int kept = 0;
  for (int i = 0; i < literals.size(); i++) {
    const Literal l = literals[i];
    const TruthValue value = valueOfLiteral(l);
    if (value == cdcl::valueTrue)
      bound--;
    else if (cdcl::isUndefined(value))
      literals[kept++] = l;
  }
  literals.truncate(kept);

  if (bound <= 0) return true;
  if (kept < bound) {
    consistent = false;
    return false;
  }
  c.bound = int32_t(bound);
  c.slack = kept - c.bound;

  if (c.slack == 0) {
    // No literal may be false.
    while (!literals.empty()) {
      scratchClause.clear();
      scratchClause.push(literals.last());
      literals.pop();
      c.bound--;
      if (!addClauseVector(scratchClause)) {
        consistent = false;
        return false;
      }
    }
    return true;
  }

  // At least one: a clause, unless the literals are more than a clause can
  // hold (then it stays a record).
  if (c.bound == 1 && kept <= cdcl::Clause::maxSize) {
    literals.copyTo(scratchClause);
    return addClauseVector(scratchClause);
  }

  // A repeated literal counts once for each occurrence: as a weighted
  // constraint its occurrences merge into one coefficient.
  bool repeated = false;
  for (int i = 0; i < kept && !repeated; i++) {
    int32_t& slot = termPosition[literals[i]];
    if (slot >= 0) repeated = true;
    slot = i;
  }
  for (int i = 0; i < kept; i++) termPosition[literals[i]] = -1;
  if (repeated) {
    Vector<WeightedTerm> terms;
    for (Literal l : literals) terms.push(WeightedTerm{l, 1});
    literals.clear();
    return addWeightedTerms(terms, c.bound);
  }

  storeCardinality(c);
  return true;
}

bool PseudoBooleanSolver::addExactly(CardinalityConstraint& c) {
  // At most `bound` of the literals true: at least count - bound of their
  // negations, taken before the first half is simplified.
  CardinalityConstraint atMost;
  for (Literal l : c.literals) atMost.literals.push(cdcl::negate(l));
  atMost.bound = clampTo32(int64_t(c.literals.size()) - c.bound);
  if (!addAtLeast(c)) return false;
  return addAtLeast(atMost);
}

bool PseudoBooleanSolver::addWeighted(WeightedConstraint& w) {
  Vector<WeightedTerm> terms;
  for (int i = 0; i < w.literals.size(); i++) terms.push(WeightedTerm{w.literals[i], w.coefficients[i]});
  w.literals.clear();
  w.coefficients.clear();
  return addWeightedTerms(terms, w.bound);
}

bool PseudoBooleanSolver::addEquality(WeightedConstraint& w) {
  // The sum is at least `bound`, and its negation at least -bound.
  Vector<WeightedTerm> atLeast;
  Vector<WeightedTerm> atMost;
  for (int i = 0; i < w.literals.size(); i++) {
    atLeast.push(WeightedTerm{w.literals[i], w.coefficients[i]});
    atMost.push(WeightedTerm{w.literals[i], -int64_t(w.coefficients[i])});
  }
  const int64_t bound = w.bound;
  w.literals.clear();
  w.coefficients.clear();
  if (!addWeightedTerms(atLeast, bound)) return false;
  return addWeightedTerms(atMost, -bound);
}

bool PseudoBooleanSolver::addWeightedTerms(Vector<WeightedTerm>& terms, int64_t bound) {
  // Simplify against the assignment, turn negative terms into positive ones
  // on the negated literal (a * l = a + (-a) * not l), and merge repeats.
  // Values stay far inside 64 bits: every magnitude is at most the input's
  // bound plus the sum of its coefficient magnitudes.
  int kept = 0;
  for (int i = 0; i < terms.size(); i++) {
    Literal l = terms[i].literal;
    int64_t a = terms[i].coefficient;
    if (a == 0) continue;
    const TruthValue value = valueOfLiteral(l);
    if (value == cdcl::valueTrue) {
      bound -= a;
      continue;
    }
    if (value == cdcl::valueFalse) continue;
    if (a < 0) {
      l = cdcl::negate(l);
      a = -a;
      bound += a;
    }
    int32_t& slot = termPosition[l];
    if (slot >= 0) {
      terms[slot].coefficient += a;
      continue;
    }
    slot = kept;
    terms[kept++] = WeightedTerm{l, a};
  }
  terms.truncate(kept);
  for (const WeightedTerm& t : terms) termPosition[t.literal] = -1;

  if (bound <= 0) return true;
  if (terms.empty()) {
    consistent = false;
    return false;
  }

  // Saturation (no term needs to count for more than the bound) and
  // division by the common divisor of the bound and all coefficients.
  int64_t sum = 0;
  int64_t divisor = bound;
  for (WeightedTerm& t : terms) {
    if (t.coefficient > bound) t.coefficient = bound;
    sum += t.coefficient;
    divisor = greatestCommonDivisor(divisor, t.coefficient);
  }
  if (bound > sum) {
    consistent = false;
    return false;
  }
  if (divisor > 1) {
    bound /= divisor;
    sum /= divisor;
    for (WeightedTerm& t : terms) t.coefficient /= divisor;
  }
  if (sum > INT32_MAX)
    parseError("Constraint coefficients too large: their normalised sum %lld does not fit in 32 bits",
               static_cast<long long>(sum));

  // Ascending coefficients; equal ones keep their order.
  std::stable_sort(terms.begin(), terms.end(), [](const WeightedTerm& x, const WeightedTerm& y) {
    return x.coefficient < y.coefficient;
  });

  // A term whose coefficient exceeds the slack cannot be false.
  const int64_t slack = sum - bound;
  while (!terms.empty() && slack < terms.last().coefficient) {
    scratchClause.clear();
    scratchClause.push(terms.last().literal);
    if (!addClauseVector(scratchClause)) {
      consistent = false;
      return false;
    }
    bound -= terms.last().coefficient;
    terms.pop();
  }
  if (bound <= 0) return true;

  // Any one true literal is enough: a clause, unless the literals are more
  // than a clause can hold (then it stays a record).
  if (terms[0].coefficient >= bound && terms.size() <= cdcl::Clause::maxSize) {
    scratchClause.clear();
    for (const WeightedTerm& t : terms) scratchClause.push(t.literal);
    return addClauseVector(scratchClause);
  }

  WeightedConstraint record;
  for (const WeightedTerm& t : terms) {
    record.literals.push(t.literal);
    record.coefficients.push(int32_t(t.coefficient));
  }
  record.bound = int32_t(bound);
  record.slack = int32_t(slack);
  storeWeighted(record);
  return true;
}

void PseudoBooleanSolver::storeCardinality(CardinalityConstraint& c) {
  if (!hasRecords()) markProcessedLiterals();
  CardinalityConstraint* record = new (std::nothrow) CardinalityConstraint();
  if (record == nullptr) throw cdcl::OutOfMemoryException();
  cardinalityConstraints.push(record);
  c.literals.moveTo(record->literals);
  record->bound = c.bound;
  record->slack = c.slack;
  for (Literal l : record->literals) cardinalityOccurrences[l].push(record);
}

void PseudoBooleanSolver::storeWeighted(WeightedConstraint& w) {
  if (!hasRecords()) markProcessedLiterals();
  WeightedConstraint* record = new (std::nothrow) WeightedConstraint();
  if (record == nullptr) throw cdcl::OutOfMemoryException();
  weightedConstraints.push(record);
  w.literals.moveTo(record->literals);
  w.coefficients.moveTo(record->coefficients);
  record->bound = w.bound;
  record->slack = w.slack;
  record->scanIndex = record->literals.size() - 1;
  for (int i = 0; i < record->literals.size(); i++) {
    const Literal l = record->literals[i];
    weightedOccurrences[l].push(record);
    weightedPositions[l].push(i);
  }
}

}  // namespace tessar
