// Unfounded-set propagation over the cyclic components of the program.
//
// Every atom of a component with more than one atom that is not false has
// a source rule: one of its rules whose body literal is not false and
// whose internal atoms (positive body atoms of the same component) all
// have sources themselves, without cycles. openInternalCount counts, per
// rule, the internal atoms currently without source, so that a rule can
// become a source by counting instead of rescanning its body. A weight
// rule is a source when the weights of its body literals that are not
// false, leaving out internal atoms without source, reach its bound; it is
// weighed once per founding pass and then kept up to date as internal atoms
// are founded.
//
// When a body literal becomes false, the heads it was the source of, and
// every atom that depends on them through internal occurrences, lose their
// sources (atomsToCheck). The founding pass gives new sources to those it
// can; the rest form unfounded sets that are made false, each with an
// explanation: false literals that leave the set without outside support.
// A true atom in an unfounded set is a conflict.
//
// Sources and counts are not rebuilt on backtracking: their changes above
// level 0 are logged and undone, so each level returns to the supports it
// had when the next level was opened.
#include <cassert>

#include "asp/AspSolver.h"
#include "stats/Statistics.h"

namespace tessar {

void AspSolver::addVariable() {
  MaxSatSolver::addVariable();
  // Grown to the engine's count, like the tables of the layers below.
  const int variables = variableCount();
  stamp.growTo(variables, 0);
  isFact.growTo(variables, 0);
  sourceRule.growTo(variables, -1);
  explanationIndex.growTo(variables, -1);
  mergePosition.growTo(2 * variables, 0);
}

void AspSolver::setSourceRule(Variable atom, int32_t rule) {
  if (sourceRule[atom] == rule) return;
  if (decisionLevel() > 0) supportChanges.push(SupportChange{~atom, sourceRule[atom], decisionLevel()});
  sourceRule[atom] = rule;
}

void AspSolver::setOpenInternalCount(int32_t rule, int32_t count) {
  if (openInternalCount[rule] == count) return;
  if (decisionLevel() > 0) supportChanges.push(SupportChange{rule, openInternalCount[rule], decisionLevel()});
  openInternalCount[rule] = count;
}

void AspSolver::undoSupportChanges() {
  const int level = decisionLevel();
  while (!supportChanges.empty() && supportChanges.last().level > level) {
    const SupportChange& change = supportChanges.last();
    if (change.index < 0)
      sourceRule[~change.index] = change.oldValue;
    else
      openInternalCount[change.index] = change.oldValue;
    supportChanges.pop();
  }
}

ClauseRef AspSolver::propagateExtra() {
  const ClauseRef conflict = MaxSatSolver::propagateExtra();
  if (conflict != cdcl::noClause) return conflict;
  if (ruleHeadAtom.empty()) {
    // A tight program: nothing to check.
    programHead = propagationHead;
    return cdcl::noClause;
  }
  while (programHead < propagationHead) {
    const Literal l = trail[programHead++];
    const ClauseRef result = propagateProgramLiteral(l);
    if (result != cdcl::noClause) return result;
  }
  return cdcl::noClause;
}

void AspSolver::onBacktrack() {
  MaxSatSolver::onBacktrack();
  if (programHead > propagationHead) programHead = propagationHead;
  undoSupportChanges();
  const int level = decisionLevel();
  while (!falsifiedAtoms.empty() && levelOf(falsifiedAtoms.last()) > level) {
    explanationIndex[falsifiedAtoms.last()] = -1;
    falsifiedAtoms.pop();
  }
  // Explanations form a stack parallel to falsifiedAtoms; keep exactly the
  // ones still referenced (a pending conflict's is consumed by now).
  const int needed = falsifiedAtoms.empty() ? 0 : explanationIndex[falsifiedAtoms.last()] + 1;
  if (explanations.size() > needed) explanations.shrink(explanations.size() - needed);
  conflictExplanation = -1;
}

// Hot path: called for every trail literal while the program has cyclic
// components.
ClauseRef AspSolver::propagateProgramLiteral(Literal l) {
  const Literal falsified = cdcl::negate(l);
  if (falsified >= rulesWithBodyLiteral.size() || rulesWithBodyLiteral[falsified].empty()) return cdcl::noClause;
  const int32_t lost = drawStamps(1);
  for (int32_t t : rulesWithBodyLiteral[falsified]) {
    const Variable h = ruleHeadAtom[t];
    if (sourceRule[h] != t || stamp[h] == lost || isFalse(cdcl::positiveLiteral(h))) continue;
    // h lost its source, and so may every atom that depends on it.
    stamp[h] = lost;
    int i = atomsToCheck.size();
    atomsToCheck.push(h);
    for (; i < atomsToCheck.size(); i++) {
      const Variable x = atomsToCheck[i];
      if (x >= internalOccurrences.size()) continue;
      for (int32_t r : internalOccurrences[x]) {
        const Variable g = ruleHeadAtom[r];
        if (isFalse(cdcl::positiveLiteral(g))) continue;
        if (weightOfCyclicRule[r] < 0) setOpenInternalCount(r, openInternalCount[r] + 1);
        if (stamp[g] != lost) {
          stamp[g] = lost;
          atomsToCheck.push(g);
        }
      }
    }
  }
  if (atomsToCheck.empty()) return cdcl::noClause;
  return checkUnfounded() ? cdcl::noClause : cdcl::frontEndConflict;
}

// The weight of the body literals of a cyclic weight rule that are not
// false, leaving out internal atoms of this founding pass that are not yet
// done (pending, or founded but still on the stack): a done atom's weight
// is added when it is taken from the stack, so each counts once.
int64_t AspSolver::availableWeight(int32_t rule, const FoundingStamps& stamps) {
  CyclicWeightRule& w = cyclicWeightRules[weightOfCyclicRule[rule]];
  if (w.availableStamp == stamps.done) return w.available;
  int64_t sum = 0;
  for (int i = 0; i < w.literals.size(); i++) {
    const Literal l = w.literals[i];
    if (isFalse(l)) continue;
    if (w.internal[i]) {
      const int32_t mark = stamp[cdcl::variableOf(l)];
      if (mark == stamps.pending || mark == stamps.founded) continue;
    }
    sum += w.weights[i];
  }
  w.available = sum;
  w.availableStamp = stamps.done;
  return sum;
}

bool AspSolver::canFound(int32_t rule, const FoundingStamps& stamps) {
  if (isFalse(ruleBodyLiteral[rule])) return false;
  const int32_t weighted = weightOfCyclicRule[rule];
  if (weighted < 0) return openInternalCount[rule] == 0;
  return availableWeight(rule, stamps) >= cyclicWeightRules[weighted].bound;
}

bool AspSolver::checkUnfounded() {
  // Founding pass: an atom with a rule whose body is not false and whose
  // internal atoms all have sources (enough of them, for a weight rule)
  // gets that rule as its source, and may complete the rules it occurs in.
  // Atoms to check are pending until founded; founded atoms are done once
  // taken from the stack.
  const int32_t last = drawStamps(3);
  const FoundingStamps stamps{last - 2, last - 1, last};
  const int32_t founded = stamps.founded, done = stamps.done;
  auto isFounded = [&](Variable x) { return stamp[x] == founded || stamp[x] == done; };
  for (Variable a : atomsToCheck) stamp[a] = stamps.pending;
  for (int i = 0; i < atomsToCheck.size(); i++) {
    const Variable a = atomsToCheck[i];
    if (isFounded(a) || a >= headRules.size()) continue;
    int32_t source = -1;
    for (int32_t t : headRules[a]) {
      if (canFound(t, stamps)) {
        source = t;
        break;
      }
    }
    if (source < 0) continue;
    stamp[a] = founded;
    foundingStack.push(FoundingStep{a, source});
    while (!foundingStack.empty()) {
      const FoundingStep step = foundingStack.last();
      foundingStack.pop();
      stamp[step.atom] = done;
      setSourceRule(step.atom, step.rule);
      if (step.atom >= internalOccurrences.size()) continue;
      const Vector<int32_t>& rulesOfAtom = internalOccurrences[step.atom];
      for (int k = 0; k < rulesOfAtom.size(); k++) {
        const int32_t u = rulesOfAtom[k];
        const Variable head = ruleHeadAtom[u];
        if (isFalse(cdcl::positiveLiteral(head))) continue;
        const int32_t weighted = weightOfCyclicRule[u];
        if (weighted < 0) {
          setOpenInternalCount(u, openInternalCount[u] - 1);
          if (openInternalCount[u] == 0 && !isFalse(ruleBodyLiteral[u]) && !isFounded(head)) {
            stamp[head] = founded;
            foundingStack.push(FoundingStep{head, u});
          }
          continue;
        }
        if (isFounded(head)) continue;
        // A rule weighed before this atom was done gains its weight.
        CyclicWeightRule& w = cyclicWeightRules[weighted];
        if (w.availableStamp == done && !isFalse(cdcl::positiveLiteral(step.atom)))
          w.available += internalWeights[step.atom][k];
        if (canFound(u, stamps)) {
          stamp[head] = founded;
          foundingStack.push(FoundingStep{head, u});
        }
      }
    }
  }

  // What is left is unfounded.
  int kept = 0;
  for (int i = 0; i < atomsToCheck.size(); i++)
    if (!isFounded(atomsToCheck[i])) atomsToCheck[kept++] = atomsToCheck[i];
  atomsToCheck.truncate(kept);
  if (kept == 0) return true;
  const int32_t s = drawStamps(2);
  const int32_t unfounded = s - 1, inSet = s;
  for (Variable a : atomsToCheck) {
    stamp[a] = unfounded;
    if (sourceRule[a] >= 0) setOpenInternalCount(sourceRule[a], 0);
  }
  // A true unfounded atom is a conflict: find it first.
  for (int i = 0; i < atomsToCheck.size(); i++) {
    if (!cdcl::isUndefined(valueOf(atomsToCheck[i]))) {
      const Variable t = atomsToCheck[0];
      atomsToCheck[0] = atomsToCheck[i];
      atomsToCheck[i] = t;
      break;
    }
  }

  // Split into sets, each explained by the false literals that block every
  // rule of its atoms: a false body literal, a false internal atom, or an
  // internal atom of the set itself (which an unfounded internal atom joins).
  for (int i = 0; i < atomsToCheck.size(); i++) {
    const Variable a = atomsToCheck[i];
    if (stamp[a] == inSet) continue;
    stamp[a] = inSet;
    // An atom that is false already needs no set (at level 0 a component's
    // atoms are checked whatever their value; the counts of a false atom's
    // rules are not kept up to date).
    if (isFalse(cdcl::positiveLiteral(a))) continue;
    const int32_t index = explanations.size();
    explanations.push(Vector<Literal>());
    Vector<Literal>& reason = explanations.last();
    unfoundedSet.clear();
    unfoundedSet.push(a);
    for (int j = 0; j < unfoundedSet.size(); j++) {
      const Variable x = unfoundedSet[j];
      for (int32_t t : headRules[x]) {
        const Literal body = ruleBodyLiteral[t];
        if (isFalse(body)) {
          reason.push(body);
          continue;
        }
        if (weightOfCyclicRule[t] >= 0) {
          blockWeightRule(t, unfounded, inSet, reason);
          continue;
        }
        bool blocked = false;
        Variable joiner = -1;
        for (Variable y : ruleInternalAtoms[t]) {
          if (isFalse(cdcl::positiveLiteral(y))) {
            reason.push(cdcl::positiveLiteral(y));
            blocked = true;
            break;
          }
          // Atoms of earlier sets are false by now: this one is in the set.
          if (stamp[y] == inSet) {
            blocked = true;
            break;
          }
          if (stamp[y] == unfounded) joiner = y;
        }
        if (blocked) continue;
        assert(joiner >= 0 && "a rule of an unfounded atom has an unfounded internal atom");
        if (joiner < 0) continue;
        stamp[joiner] = inSet;
        unfoundedSet.push(joiner);
      }
    }
    if (statisticsOn()) statistics.unfoundedSetFound();
    for (Variable u : unfoundedSet) {
      const TruthValue value = valueOf(u);
      if (value == cdcl::valueTrue) {
        conflictLiteral = cdcl::negativeLiteral(u);
        conflictExplanation = index;
        atomsToCheck.clear();
        return false;
      }
      if (cdcl::isUndefined(value)) {
        explanationIndex[u] = index;
        falsifiedAtoms.push(u);
        enqueue(cdcl::negativeLiteral(u));
      }
    }
  }
  atomsToCheck.clear();
  return true;
}

// A weight rule of an unfounded set is blocked by the set itself and by
// false body literals: every unfounded internal atom joins the set, and
// enough false literals go into the explanation that the weight still
// available without them stays below the bound.
void AspSolver::blockWeightRule(int32_t rule, int32_t unfounded, int32_t inSet, Vector<Literal>& reason) {
  const CyclicWeightRule& w = cyclicWeightRules[weightOfCyclicRule[rule]];
  int64_t available = 0;
  for (int i = 0; i < w.literals.size(); i++) {
    const Literal l = w.literals[i];
    if (isFalse(l)) continue;
    if (w.internal[i]) {
      const Variable y = cdcl::variableOf(l);
      if (stamp[y] == inSet) continue;
      if (stamp[y] == unfounded) {
        stamp[y] = inSet;
        unfoundedSet.push(y);
        continue;
      }
    }
    available += w.weights[i];
  }
  assert(available < w.bound && "an unfounded weight rule cannot reach its bound");
  // False literals left out of the explanation count as available.
  for (int i = 0; i < w.literals.size(); i++) {
    const Literal l = w.literals[i];
    if (!isFalse(l)) continue;
    if (available + w.weights[i] < w.bound)
      available += w.weights[i];
    else
      reason.push(l);
  }
}

bool AspSolver::explainLiteral(Literal p, Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) {
  if (MaxSatSolver::explainLiteral(p, learnt, selectors, pathCount)) return true;
  if (explanationIndex[cdcl::variableOf(p)] < 0) return false;
  explainProgramLiteral(p, learnt, selectors, pathCount);
  return true;
}

bool AspSolver::explainFinal(Literal p, Vector<Literal>& out) {
  if (MaxSatSolver::explainFinal(p, out)) return true;
  const int32_t index = explanationIndex[cdcl::variableOf(p)];
  if (index < 0) return false;
  for (Literal q : explanations[index]) {
    const Variable v = cdcl::variableOf(q);
    if (levelOf(v) > 0) markForAnalysis(v);
  }
  return true;
}

bool AspSolver::explainConflict(Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) {
  if (conflictExplanation < 0) return MaxSatSolver::explainConflict(learnt, selectors, pathCount);
  explainProgramConflict(learnt, selectors, pathCount);
  return true;
}

// The explanation is the rest of the implied literal's reason: each of its
// literals goes through the analysis step of a reason-clause literal.
void AspSolver::explainProgramLiteral(Literal p, Vector<Literal>& learnt, Vector<Literal>& selectors,
                                      int& pathCount) {
  const Vector<Literal>& reason = explanations[explanationIndex[cdcl::variableOf(p)]];
  for (Literal q : reason) analyzeReasonLiteral(q, learnt, selectors, pathCount);
}

// The conflicting clause: the true unfounded atom's negation and the false
// literals that left its set without outside support.
void AspSolver::explainProgramConflict(Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) {
  const Vector<Literal>& reason = explanations[conflictExplanation];
  conflictExplanation = -1;
  analyzeReasonLiteral(conflictLiteral, learnt, selectors, pathCount);
  for (Literal q : reason) analyzeReasonLiteral(q, learnt, selectors, pathCount);
}

}  // namespace tessar
