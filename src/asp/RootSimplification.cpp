// Root-level program simplification. Every literal fixed at level 0 while
// the program is read updates the rules that mention its atom: satisfied
// body elements go, rules whose body can no longer hold are retired (left
// in place with size 0), heads whose body became certain are asserted, and
// weight rules are re-weighed. A closing pass after the rule section makes
// atoms without rules false and forces the body of a true atom that has a
// single rule. An atom is made false only when none of its rules, weight
// rules included, can hold any more.
#include <cstdio>

#include "asp/AspSolver.h"

namespace tessar {

bool AspSolver::addUnit(Literal l) {
  clauseBuffer.clear();
  clauseBuffer.push(l);
  return addClauseVector(clauseBuffer);
}

bool AspSolver::addBinary(Literal a, Literal b) {
  clauseBuffer.clear();
  clauseBuffer.push(a);
  clauseBuffer.push(b);
  return addClauseVector(clauseBuffer);
}

void AspSolver::processProgramTrail() {
  while (programHead < propagationHead) {
    const Variable v = cdcl::variableOf(trail[programHead++]);
    if (valueOf(v) == cdcl::valueTrue)
      onAtomTrue(v);
    else
      onAtomFalse(v);
  }
}

// The occurrence lists of v keep their entries during these walks: the
// updates below only change the lists of other atoms (a rule never has its
// head among its own body atoms).
void AspSolver::onAtomTrue(Variable v) {
  for (ElementKind kind : {supportedHead, unsupportedHead}) {
    Vector<Rule*>& list = ruleOccurrences[kind][v];
    for (int i = 0; i < list.size(); i++)
      if (list[i]->size() != 0) demoteOtherHeads(list[i], makeElement(v, kind));
  }
  for (ElementKind kind : {positiveBody, doubleNegatedBody}) {
    Vector<Rule*>& list = ruleOccurrences[kind][v];
    for (int i = 0; i < list.size(); i++) removeElement(list[i], makeElement(v, kind));
  }
  {
    Vector<Rule*>& list = ruleOccurrences[negativeBody][v];
    for (int i = 0; i < list.size(); i++) dropRule(list[i]);
  }
  const RuleElement positive = makeElement(v, positiveBody);
  for (WeightRule* w : positiveWeightOccurrences[v]) {
    if (w->bound <= 0) continue;
    for (int i = 0; i < w->elements.size(); i++)
      if (w->elements[i] == positive) w->trueWeight += w->weights[i];
    testWeightRule(w);
  }
  const RuleElement negative = makeElement(v, negativeBody);
  for (WeightRule* w : negativeWeightOccurrences[v]) removeWeightElement(w, negative);
}

void AspSolver::onAtomFalse(Variable v) {
  for (ElementKind kind : {supportedHead, unsupportedHead}) {
    Vector<Rule*>& list = ruleOccurrences[kind][v];
    for (int i = 0; i < list.size(); i++) removeElement(list[i], makeElement(v, kind));
  }
  {
    Vector<Rule*>& list = ruleOccurrences[negativeBody][v];
    for (int i = 0; i < list.size(); i++) removeElement(list[i], makeElement(v, negativeBody));
  }
  for (ElementKind kind : {positiveBody, doubleNegatedBody}) {
    Vector<Rule*>& list = ruleOccurrences[kind][v];
    for (int i = 0; i < list.size(); i++) dropRule(list[i]);
  }
  const RuleElement positive = makeElement(v, positiveBody);
  for (WeightRule* w : positiveWeightOccurrences[v]) removeWeightElement(w, positive);
  const RuleElement negative = makeElement(v, negativeBody);
  for (WeightRule* w : negativeWeightOccurrences[v]) {
    if (w->bound <= 0) continue;
    // The literal not v holds: its weight counts for good.
    int kept = 0;
    for (int i = 0; i < w->elements.size(); i++) {
      if (w->elements[i] == negative) {
        w->bound -= w->weights[i];
        continue;
      }
      w->elements[kept] = w->elements[i];
      w->weights[kept] = w->weights[i];
      kept++;
    }
    w->elements.truncate(kept);
    w->weights.truncate(kept);
    testWeightRule(w);
  }
}

void AspSolver::testWeightRule(WeightRule* w) {
  const Variable h = elementVariable(w->head);
  if (w->bound <= 0) {
    addUnit(cdcl::positiveLiteral(h));
    isFact[h] = 1;
  } else if (w->trueWeight >= w->bound) {
    addUnit(cdcl::positiveLiteral(h));
  }
}

void AspSolver::removeElement(Rule* r, RuleElement e) {
  Vector<RuleElement>& elements = r->elements;
  if (elements.empty()) return;
  int heads = 0;
  bool allHold = true;
  bool truePositive = false;
  for (int i = 0; i < elements.size();) {
    const RuleElement x = elements[i];
    const Variable v = elementVariable(x);
    const ElementKind kind = elementKind(x);
    if (x == e) {
      if (kind == positiveBody && !isFact[v]) {
        // A true atom that still needs support of its own stays in the body.
        truePositive = true;
        i++;
      } else {
        elements[i] = elements.last();
        elements.pop();
      }
      continue;
    }
    if (isHeadKind(kind)) {
      heads++;
    } else {
      const TruthValue value = valueOf(v);
      if (cdcl::isUndefined(value)) {
        allHold = false;
      } else {
        const bool holds = kind == negativeBody ? value == cdcl::valueFalse : value == cdcl::valueTrue;
        if (!holds)
          allHold = false;
        else if (kind == positiveBody)
          truePositive = true;
      }
    }
    i++;
  }

  if (heads >= 2) return;
  if (heads == 1) {
    if (!allHold || elements.empty()) return;
    Variable h = -1;
    for (RuleElement x : elements) {
      if (isHeadKind(elementKind(x))) {
        h = elementVariable(x);
        break;
      }
    }
    if (!isTrue(cdcl::positiveLiteral(h))) addUnit(cdcl::positiveLiteral(h));
    if (!truePositive) isFact[h] = 1;
    return;
  }
  // No head left: the body must not hold.
  clauseBuffer.clear();
  for (RuleElement x : elements) clauseBuffer.push(clauseLiteral(x));
  addClauseVector(clauseBuffer);
  elements.clear();
}

void AspSolver::unlinkSupportedHead(Rule* r, Variable v) {
  Vector<Rule*>& list = ruleOccurrences[supportedHead][v];
  int slot = r->headSlot;
  if (slot < 0 || slot >= list.size() || list[slot] != r) {
    slot = -1;
    for (int i = 0; i < list.size(); i++) {
      if (list[i] == r) {
        slot = i;
        break;
      }
    }
    if (slot < 0) return;
  }
  // The last entry takes the freed place.
  Rule* moved = list.last();
  list[slot] = moved;
  if (moved->headSlot == list.size() - 1) moved->headSlot = slot;
  list.pop();
  r->headSlot = -1;
}

void AspSolver::dropRule(Rule* r) {
  for (RuleElement x : r->elements) {
    if (elementKind(x) != supportedHead) continue;
    const Variable v = elementVariable(x);
    unlinkSupportedHead(r, v);
    const Vector<Rule*>& list = ruleOccurrences[supportedHead][v];
    if (list.empty())
      pendingAtoms.push(v);
    else if (list.size() == 1 && isTrue(cdcl::positiveLiteral(v)) && !isFact[v])
      pendingAtoms.push(v);
  }
  r->elements.clear();
}

void AspSolver::demoteOtherHeads(Rule* r, RuleElement e) {
  for (RuleElement& x : r->elements) {
    if (elementKind(x) != supportedHead || x == e) continue;
    const Variable u = elementVariable(x);
    x = makeElement(u, unsupportedHead);
    unlinkSupportedHead(r, u);
    ruleOccurrences[unsupportedHead][u].push(r);
    if (ruleOccurrences[supportedHead][u].empty()) pendingAtoms.push(u);
  }
}

void AspSolver::removeWeightElement(WeightRule* w, RuleElement e) {
  if (w->bound <= 0) return;
  if (!w->elements.empty()) {
    int kept = 0;
    int64_t sum = 0;
    for (int i = 0; i < w->elements.size(); i++) {
      if (w->elements[i] == e) continue;
      w->elements[kept] = w->elements[i];
      w->weights[kept] = w->weights[i];
      sum += w->weights[i];
      kept++;
    }
    w->elements.truncate(kept);
    w->weights.truncate(kept);
    if (sum >= w->bound) return;
  }
  // The bound is out of reach: the rule is retired. Its head may have other
  // rules, read before or after this one; the closing pass makes it false
  // when none is left.
  w->bound = 0;
  const Variable h = elementVariable(w->head);
  Vector<WeightRule*>& list = definingWeightRules[h];
  int kept = 0;
  for (int i = 0; i < list.size(); i++)
    if (list[i] != w) list[kept++] = list[i];
  list.truncate(kept);
  if (!hasLiveRules(h)) pendingAtoms.push(h);
}

bool AspSolver::hasLiveRules(Variable v) const {
  return !ruleOccurrences[supportedHead][v].empty() || !definingWeightRules[v].empty();
}

void AspSolver::closeProgram() {
  pendingAtoms.clear();
  const int n = variableCount();
  for (Variable v = 0; v < n; v++) {
    if (isFact[v] || isFalse(cdcl::positiveLiteral(v))) continue;
    const bool isTrueAtom = isTrue(cdcl::positiveLiteral(v));
    const int ruleCount = ruleOccurrences[supportedHead][v].size();
    if (definingWeightRules[v].empty() ? ruleCount == 0 || (ruleCount == 1 && isTrueAtom) : isTrueAtom)
      pendingAtoms.push(v);
  }

  while (!pendingAtoms.empty()) {
    const Variable v = pendingAtoms.last();
    pendingAtoms.pop();
    // Settled since it was pushed (a fact needs no rule of its own).
    if (isFact[v]) continue;
    if (!definingWeightRules[v].empty()) {
      // The support of a true atom with a weight rule is left to completion.
      if (isTrue(cdcl::positiveLiteral(v))) {
        std::fputs("SKIP FOR NOW\n", stdout);
        std::fflush(stdout);
      }
      continue;
    }
    const Vector<Rule*>& list = ruleOccurrences[supportedHead][v];
    if (list.empty()) {
      // An atom without rules is false.
      addUnit(cdcl::negativeLiteral(v));
      continue;
    }
    if (list.size() != 1 || !isTrue(cdcl::positiveLiteral(v))) continue;

    // A true atom with one rule: that rule's body holds, its other heads are
    // false.
    Rule* r = list[0];
    isFact[v] = 1;
    const RuleElement own = makeElement(v, supportedHead);
    for (int i = 0; i < r->size(); i++) {
      const RuleElement x = r->elements[i];
      if (x == own) continue;
      addUnit(cdcl::negate(clauseLiteral(x)));
      if (elementKind(x) == positiveBody) isFact[v] = 0;
    }
    processProgramTrail();
  }
}

}  // namespace tessar
