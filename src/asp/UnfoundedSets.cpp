// Unfounded-set propagation over the cyclic components of the program.
//
// Every atom of a component with more than one atom that is not false has
// a source rule: one of its rules whose body literal is not false and
// whose internal atoms (positive body atoms of the same component) all
// have sources themselves, without cycles. openInternalCount counts, per
// rule, the internal atoms currently without source, so that a rule can
// become a source by counting instead of rescanning its body.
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
        setOpenInternalCount(r, openInternalCount[r] + 1);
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

bool AspSolver::checkUnfounded() {
  // Founding pass: an atom with a rule whose body is not false and whose
  // internal atoms all have sources gets that rule as its source, and may
  // complete the internal counts of the rules it occurs in.
  const int32_t founded = drawStamps(1);
  for (int i = 0; i < atomsToCheck.size(); i++) {
    const Variable a = atomsToCheck[i];
    if (stamp[a] == founded || a >= headRules.size()) continue;
    int32_t source = -1;
    for (int32_t t : headRules[a]) {
      if (openInternalCount[t] == 0 && !isFalse(ruleBodyLiteral[t])) {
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
      setSourceRule(step.atom, step.rule);
      if (step.atom >= internalOccurrences.size()) continue;
      for (int32_t u : internalOccurrences[step.atom]) {
        const Variable head = ruleHeadAtom[u];
        if (isFalse(cdcl::positiveLiteral(head))) continue;
        setOpenInternalCount(u, openInternalCount[u] - 1);
        if (openInternalCount[u] == 0 && !isFalse(ruleBodyLiteral[u]) && stamp[head] != founded) {
          stamp[head] = founded;
          foundingStack.push(FoundingStep{head, u});
        }
      }
    }
  }

  // What is left is unfounded.
  int kept = 0;
  for (int i = 0; i < atomsToCheck.size(); i++)
    if (stamp[atomsToCheck[i]] != founded) atomsToCheck[kept++] = atomsToCheck[i];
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
    if (levelOf(v) > 0) analysisMark[v] = 1;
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
