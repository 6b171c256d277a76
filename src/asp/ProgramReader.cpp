// The ground-program reader: rule types 1 (basic), 2 (constraint), 3
// (choice) and 5 (weight), ended by 0, then the symbol table, ended by 0.
// Every rule is simplified against the level-0 assignment as it is read,
// and every literal it fixes at level 0 simplifies the rules before it.
#include <cstdio>
#include <memory>

#include "asp/AspSolver.h"
#include "stats/Statistics.h"

namespace tessar {

namespace {

constexpr int nameBufferSize = 1024;

void checkBodySize(int32_t n, int32_t m) {
  if (n < 0 || m < 0 || m > n) parseError("Invalid body size: %d literals, %d of them negative.", n, m);
}

}  // namespace

void AspSolver::parse(gzFile input) {
  InputBuffer in(input);
  readRuleSection(in);
  readSymbolTable(in);
  closeProgram();
  completeProgram();
  releaseReadStructures();
  inputVariableCount = variableCount();
}

void AspSolver::readRuleSection(InputBuffer& in) {
  for (;;) {
    in.skipWhitespace();
    if (in.atEnd()) parseError("Unexpected EOF.");
    const int32_t type = in.readInteger();
    if (statisticsOn() && type != 0) statistics.ruleRead();
    switch (type) {
      case 0:
        return;
      case 1:
        readBasicRule(in);
        break;
      case 2:
        readConstraintRule(in);
        break;
      case 3:
        readChoiceRule(in);
        break;
      case 5:
        readWeightRule(in);
        break;
      default:
        parseError("Unexpected rule type: %d", type);
    }
    processProgramTrail();
  }
}

void AspSolver::readSymbolTable(InputBuffer& in) {
  char name[nameBufferSize];
  for (;;) {
    in.skipWhitespace();
    const int32_t atom = in.readInteger();
    if (atom == 0) return;
    in.skipWhitespace();
    int length = 0;
    while (!in.atEnd() && in.current() != '\n') {
      if (length == nameBufferSize - 1) parseError("Atom name too long.");
      name[length++] = char(in.current());
      in.advance();
    }
    // A zero byte ends the name.
    int end = 0;
    while (end < length && name[end] != '\0') end++;
    if (atom > 0 && atom < atomVariables.size() && atomVariables[atom] >= 0)
      atomNames.insert(atomVariables[atom], name, size_t(end));
  }
}

int32_t AspSolver::drawStamps(int32_t count) {
  if (stampCounter > INT32_MAX - count) {
    // Stamps are only compared with values drawn after them, so starting
    // over from zero keeps every comparison right.
    for (int32_t& s : stamp) s = 0;
    for (CyclicWeightRule& w : cyclicWeightRules) w.availableStamp = 0;
    stampCounter = 0;
  }
  stampCounter += count;
  return stampCounter;
}

Variable AspSolver::atomVariable(int32_t atom) {
  atomVariables.growTo(atom + 1, -1);
  if (atomVariables[atom] < 0) {
    const Variable v = variableCount();
    atomVariables[atom] = v;
    addVariable();
    // The reading tables cover the atom variables; auxiliary variables made
    // later by completion never appear in a rule.
    const int count = v + 1;
    for (auto& table : ruleOccurrences) table.growTo(count);
    definingWeightRules.growTo(count);
    positiveWeightOccurrences.growTo(count);
    negativeWeightOccurrences.growTo(count);
  }
  return atomVariables[atom];
}

int32_t AspSolver::readAtom(InputBuffer& in) {
  const int32_t atom = in.readInteger();
  checkAtomNumber(atom);
  return atom;
}

// Atom numbers index a table, and an atom's variable must fit in a rule
// element.
void AspSolver::checkAtomNumber(int32_t atom) {
  if (atom < 1) parseError("Atom number below 1: %d", atom);
  if (atom > largestElementVariable + 1)
    parseError("Atom number too large: %d (at most %d)", atom, largestElementVariable + 1);
}

// Atom 1 as the head makes a weight rule a constraint: its head is an atom
// that is false from the start, so the rule's body must not reach the bound.
Variable AspSolver::weightRuleHead(int32_t atom) {
  const Variable h = atomVariable(atom);
  if (atom == 1 && !isFalse(cdcl::positiveLiteral(h))) addUnit(cdcl::negativeLiteral(h));
  return h;
}

void AspSolver::skipAtoms(InputBuffer& in, int32_t count) {
  for (int32_t i = 0; i < count; i++) readAtom(in);
}

void AspSolver::storeRule(Rule* r) {
  rules.push(r);
  for (RuleElement e : r->elements) {
    Vector<Rule*>& list = ruleOccurrences[elementKind(e)][elementVariable(e)];
    if (elementKind(e) == supportedHead) r->headSlot = list.size();
    list.push(r);
  }
}

void AspSolver::readBasicRule(InputBuffer& in) {
  const int32_t head = in.readInteger();
  const int32_t n = in.readInteger();
  const int32_t m = in.readInteger();
  if (head != 1) checkAtomNumber(head);
  checkBodySize(n, m);
  const int32_t s = drawStamps(3);
  const int32_t headStamp = s - 2, negativeStamp = s - 1, positiveStamp = s;

  // Owned here until stored, so that an input error releases it.
  std::unique_ptr<Rule> rule(new Rule());
  bool constraint = head == 1;
  bool negatedHead = false;  // h :- not h, B
  Variable h = -1;
  if (!constraint) {
    h = atomVariable(head);
    if (isFact[h]) {
      skipAtoms(in, n);
      return;
    }
    if (isFalse(cdcl::positiveLiteral(h))) {
      constraint = true;
    } else {
      rule->elements.push(makeElement(h, supportedHead));
      stamp[h] = headStamp;
    }
  }

  for (int32_t i = 0; i < n; i++) {
    const Variable v = atomVariable(readAtom(in));
    const TruthValue value = valueOf(v);
    if (i < m) {
      if (stamp[v] == headStamp) {
        // The head among its own negative body: the rule only says that the
        // rest of the body implies the head.
        Vector<RuleElement>& elements = rule->elements;
        for (int k = 0; k < elements.size(); k++) {
          if (elements[k] == makeElement(h, supportedHead)) {
            elements[k] = elements.last();
            elements.pop();
            break;
          }
        }
        constraint = true;
        negatedHead = true;
        stamp[v] = negativeStamp;
      } else if (stamp[v] == negativeStamp || value == cdcl::valueFalse) {
        continue;
      } else if (value == cdcl::valueTrue) {
        skipAtoms(in, n - i - 1);
        return;
      } else {
        rule->elements.push(makeElement(v, negativeBody));
        stamp[v] = negativeStamp;
      }
    } else {
      if (stamp[v] == headStamp || stamp[v] == negativeStamp || value == cdcl::valueFalse) {
        skipAtoms(in, n - i - 1);
        return;
      }
      if (stamp[v] == positiveStamp) continue;
      rule->elements.push(makeElement(v, positiveBody));
      stamp[v] = positiveStamp;
    }
  }

  if (constraint) {
    // The body must not hold; for h :- not h, B the body B forces h, which
    // still needs support from another rule.
    clauseBuffer.clear();
    for (RuleElement e : rule->elements) clauseBuffer.push(clauseLiteral(e));
    if (negatedHead) clauseBuffer.push(cdcl::positiveLiteral(h));
    addClauseVector(clauseBuffer);
    return;
  }

  if (rule->size() == 1) {
    isFact[h] = 1;
    addUnit(cdcl::positiveLiteral(h));
    return;
  }
  storeRule(rule.release());
}

void AspSolver::readChoiceRule(InputBuffer& in) {
  const int32_t headCount = in.readInteger();
  if (headCount < 0) parseError("Invalid head count: %d", headCount);
  Vector<Variable> heads;
  for (int32_t i = 0; i < headCount; i++) {
    // Atom 1 stands for false in every head: choosing it is never possible.
    const int32_t atom = readAtom(in);
    if (atom == 1) continue;
    const Variable v = atomVariable(atom);
    if (isTrue(cdcl::positiveLiteral(v)) && isFact[v]) continue;
    heads.push(v);
  }
  const int32_t n = in.readInteger();
  const int32_t m = in.readInteger();
  checkBodySize(n, m);
  const int32_t s = drawStamps(2);
  const int32_t negativeStamp = s - 1, positiveStamp = s;

  Vector<RuleElement> body;
  for (int32_t i = 0; i < n; i++) {
    const Variable v = atomVariable(readAtom(in));
    const TruthValue value = valueOf(v);
    if (i < m) {
      if (stamp[v] == negativeStamp || value == cdcl::valueFalse) continue;
      if (value == cdcl::valueTrue) {
        skipAtoms(in, n - i - 1);
        return;
      }
      body.push(makeElement(v, negativeBody));
      stamp[v] = negativeStamp;
    } else {
      if (stamp[v] == negativeStamp || value == cdcl::valueFalse) {
        skipAtoms(in, n - i - 1);
        return;
      }
      if (stamp[v] == positiveStamp) continue;
      body.push(makeElement(v, positiveBody));
      stamp[v] = positiveStamp;
    }
  }

  // A head in its own body is dropped.
  int kept = 0;
  for (Variable v : heads)
    if (stamp[v] != negativeStamp && stamp[v] != positiveStamp) heads[kept++] = v;
  heads.truncate(kept);

  for (int k = 0; k < heads.size(); k++) {
    const Variable h = heads[k];
    Rule* rule = new Rule();
    if (k + 1 < heads.size())
      body.copyTo(rule->elements);
    else
      body.moveTo(rule->elements);
    rule->elements.push(makeElement(h, supportedHead));
    rule->elements.push(makeElement(h, doubleNegatedBody));
    storeRule(rule);
  }
}

void AspSolver::readConstraintRule(InputBuffer& in) {
  std::unique_ptr<WeightRule> w(new WeightRule());  // released by an input error
  w->head = makeElement(weightRuleHead(readAtom(in)), supportedHead);
  const int32_t n = in.readInteger();
  const int32_t m = in.readInteger();
  checkBodySize(n, m);
  w->bound = in.readInteger();
  for (int32_t i = 0; i < n; i++) {
    w->elements.push(makeElement(atomVariable(readAtom(in)), i < m ? negativeBody : positiveBody));
    w->weights.push(1);
  }
  finishWeightRule(w.release());
}

void AspSolver::readWeightRule(InputBuffer& in) {
  std::unique_ptr<WeightRule> w(new WeightRule());  // released by an input error
  w->head = makeElement(weightRuleHead(readAtom(in)), supportedHead);
  w->bound = in.readInteger();
  const int32_t n = in.readInteger();
  const int32_t m = in.readInteger();
  checkBodySize(n, m);
  for (int32_t i = 0; i < n; i++)
    w->elements.push(makeElement(atomVariable(readAtom(in)), i < m ? negativeBody : positiveBody));
  for (int32_t i = 0; i < n; i++) {
    const int32_t weight = in.readInteger();
    // The format has non-negative weights; the simplifications rely on it.
    if (weight < 0) parseError("Negative weight: %d", weight);
    w->weights.push(weight);
  }
  finishWeightRule(w.release());
}

void AspSolver::finishWeightRule(WeightRule* w) {
  const Variable h = elementVariable(w->head);

  // One stamp per variable records which kinds of element it already has
  // in this rule: positive, negative, or both.
  const int32_t s = drawStamps(3);
  const int32_t positiveSeen = s - 2, negativeSeen = s - 1, bothSeen = s;

  Vector<RuleElement>& elements = w->elements;
  Vector<int64_t>& ruleWeights = w->weights;
  int kept = 0;
  for (int i = 0; i < elements.size(); i++) {
    const RuleElement e = elements[i];
    const int64_t weight = ruleWeights[i];
    const Variable v = elementVariable(e);
    const TruthValue value = valueOf(v);
    const bool positive = elementKind(e) == positiveBody;
    if (positive) {
      // The head's own atom can never help derive the head.
      if (v == h) continue;
      if (value == cdcl::valueFalse) continue;
      if (value == cdcl::valueTrue) w->trueWeight += weight;
    } else {
      if (value == cdcl::valueTrue) continue;
      if (value == cdcl::valueFalse) {
        w->bound -= weight;
        continue;
      }
    }
    const Literal holds = bodyTrueLiteral(e);
    const int32_t mine = positive ? positiveSeen : negativeSeen;
    const int32_t other = positive ? negativeSeen : positiveSeen;
    if (stamp[v] == mine || stamp[v] == bothSeen) {
      ruleWeights[mergePosition[holds]] += weight;
      continue;
    }
    stamp[v] = stamp[v] == other ? bothSeen : mine;
    mergePosition[holds] = kept;
    elements[kept] = e;
    ruleWeights[kept] = weight;
    kept++;
  }
  elements.truncate(kept);
  ruleWeights.truncate(kept);

  if (w->bound <= 0) {
    isFact[h] = 1;
    addUnit(cdcl::positiveLiteral(h));
    delete w;
    return;
  }
  if (w->bound <= w->trueWeight) addUnit(cdcl::positiveLiteral(h));

  definingWeightRules[h].push(w);
  for (RuleElement e : elements) {
    if (elementKind(e) == positiveBody)
      positiveWeightOccurrences[elementVariable(e)].push(w);
    else
      negativeWeightOccurrences[elementVariable(e)].push(w);
  }
  weightRules.push(w);
}

}  // namespace tessar
