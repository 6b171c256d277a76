// Variables, decision levels, backtracking with phase saving, input clause
// insertion at level 0, and the engine's pseudo-random numbers.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Solver.h"

namespace cdcl {

Variable Solver::createVariable(bool polarity, bool decision) {
  Variable v = variableCount();
  int literalCount = 2 * v + 2;
  longWatches.extendTo(literalCount);
  binaryWatches.extendTo(literalCount);
  values.push(valueUndefined);
  literalValues.push(valueUndefined);
  literalValues.push(valueUndefined);
  reasonAndLevel.push(ReasonAndLevel{noClause, 0});
  variableActivity.push(randomInitialActivity ? randomDraw() * 0.00001 : 0.0);
  analysisMark.push(0);
  levelStamp.push(0);
  savedPhase.push(polarity ? 1 : 0);
  isDecisionVariable.push(0);
  decisionHeap.growTo(v + 1);
  trail.reserve(v + 1);
  markDecisionVariable(v, decision);
  return v;
}

void Solver::markDecisionVariable(Variable v, bool flag) {
  if (flag && !isDecisionVariable[v])
    decisionVariableCount++;
  else if (!flag && isDecisionVariable[v])
    decisionVariableCount--;
  isDecisionVariable[v] = flag ? 1 : 0;
  if (flag && !decisionHeap.contains(v)) decisionHeap.insert(v, decisionOrder());
}

void Solver::openDecisionLevel() {
  trailLimits.push(trail.size());
  // Levels are stamped by number; empty assumption levels can take the
  // level count past the variable count.
  if (decisionLevel() >= levelStamp.size()) levelStamp.growTo(decisionLevel() + 1, 0);
}

// Undoes the trail down to `level`, saving phases by the phase-saving
// option (every undone literal, those of the last level only, or none).
// Written for speed: stores through the byte tables may alias any member,
// so the loop reads the tables through locals.
void Solver::backtrackTo(int level) {
  if (decisionLevel() <= level) return;
  const int start = trailLimits[level];
  const int end = trail.size();
  int savedFrom = phaseSaving > 1 ? start : phaseSaving == 1 ? trailLimits.last() + 1 : end;
  savedFrom = std::min(std::max(savedFrom, start), end);
  const Literal* const literals = trail.begin();
  TruthValue* const vals = values.begin();
  TruthValue* const literalVals = literalValues.begin();
  uint8_t* const phases = savedPhase.begin();
  // Values first (phases saved from savedFrom on), then the heap, each
  // pass in decreasing trail order: no heap operation reads a value or a
  // phase, so the heap sees the same insertions in the same order.
  for (int c = end - 1; c >= savedFrom; c--) {
    const Literal l = literals[c];
    vals[variableOf(l)] = valueUndefined;
    literalVals[l] = literalVals[negate(l)] = valueUndefined;
    phases[variableOf(l)] = uint8_t(l & 1);
  }
  for (int c = savedFrom - 1; c >= start; c--) {
    const Literal l = literals[c];
    vals[variableOf(l)] = valueUndefined;
    literalVals[l] = literalVals[negate(l)] = valueUndefined;
  }
  const uint8_t* const decisionFlags = isDecisionVariable.begin();
  decisionHeap.insertMissingBackwards(
      literals + start, literals + end, [decisionFlags](Variable v) { return decisionFlags[v] != 0; }, decisionOrder());
  propagationHead = start;
  // truncate keeps the undone entries readable until they are overwritten.
  trail.truncate(start);
  trailLimits.truncate(level);
  assert(trailIsConsistent());
}

bool Solver::addClauseVector(Vector<Literal>& literals) {
  if (!consistent) return false;
  sortLiterals(literals);

  // Sorted, a literal and its negation are neighbours: one pass finds
  // tautologies, satisfied clauses, duplicates and false literals.
  Literal previous = undefinedLiteral;
  int kept = 0;
  if (trail.empty()) {
    // Nothing is assigned (a load without units so far): the pass need not
    // read the value table, whose entries lie at random for large inputs.
    for (int i = 0; i < literals.size(); i++) {
      Literal l = literals[i];
      if (l == negate(previous)) return true;
      if (l != previous) literals[kept++] = previous = l;
    }
  } else {
    for (int i = 0; i < literals.size(); i++) {
      Literal l = literals[i];
      if (isTrue(l) || l == negate(previous)) return true;
      if (!isFalse(l) && l != previous) literals[kept++] = previous = l;
    }
  }
  literals.truncate(kept);

  if (kept == 0) {
    consistent = false;
    return false;
  }
  if (kept == 1) {
    enqueue(literals[0]);
    consistent = propagate() == noClause;
    return consistent;
  }
  // Watched later, with the other clauses stored meanwhile.
  clauses.push(arena.allocate(literals, false));
  inputLiteralCount += uint64_t(kept);
  return true;
}

double Solver::randomDraw() {
  const double modulus = 2147483647;
  randomSeed *= 1389796;
  randomSeed -= std::floor(randomSeed / modulus) * modulus;
  // Only an absurdly large or non-finite seed option leaves the range; keep
  // every draw in [0, 1) all the same, since draws become array indices.
  if (!(randomSeed >= 0 && randomSeed < modulus))
    randomSeed = std::isfinite(randomSeed) ? std::fmod(std::fabs(randomSeed), modulus) : 1;
  return randomSeed / modulus;
}

}  // namespace cdcl
