// Program completion: what survives root-level simplification becomes
// engine constraints. An atom holds exactly when the body of one of its
// rules holds (through one auxiliary variable per body of two or more
// elements, and per weight rule of an atom with other rules); a weight
// rule's body holds exactly when the weights of its true body literals
// reach the bound. The positive dependency graph is
// split into strongly connected components; the atoms of a component with
// more than one atom get the tables of unfounded-set checking (positive
// loops), and a first check at level 0.
#include <cstdio>

#include "asp/AspSolver.h"
#include "asp/DependencyComponents.h"

namespace tessar {

void AspSolver::completeProgram() {
  if (!consistent) return;
  const int n = variableCount();

  // Vertex v + 1 for variable v; vertex 0 has no edges, and every other
  // vertex starts with an edge to it.
  DependencyGraph graph;
  graph.closeVertex();
  for (Variable v = 0; v < n; v++) {
    graph.addEdge(0);
    if (!isFalse(cdcl::positiveLiteral(v)) && !isFact[v]) {
      for (ElementKind kind : {supportedHead, unsupportedHead})
        for (const Rule* r : ruleOccurrences[kind][v])
          for (RuleElement e : r->elements)
            if (elementKind(e) == positiveBody) graph.addEdge(elementVariable(e) + 1);
      for (const WeightRule* w : definingWeightRules[v])
        for (RuleElement e : w->elements)
          if (elementKind(e) == positiveBody) graph.addEdge(elementVariable(e) + 1);
    }
    graph.closeVertex();
  }
  const std::vector<int32_t> vertexComponent = stronglyConnectedComponents(graph);
  graph = DependencyGraph();

  // Vertex 0 is completed first, so atoms have components from 1 on.
  Vector<int32_t> componentOf(n);
  int32_t componentCount = 0;
  for (Variable v = 0; v < n; v++) {
    componentOf[v] = vertexComponent[size_t(v) + 1] - 1;
    if (componentOf[v] + 1 > componentCount) componentCount = componentOf[v] + 1;
  }
  // Members of each component in increasing order (a counting sort).
  std::vector<int32_t> firstMember(size_t(componentCount) + 1, 0);
  for (Variable v = 0; v < n; v++) firstMember[size_t(componentOf[v]) + 1]++;
  for (int32_t c = 0; c < componentCount; c++) firstMember[size_t(c) + 1] += firstMember[size_t(c)];
  std::vector<Variable> members(static_cast<size_t>(n));
  {
    std::vector<int32_t> next(firstMember.begin(), firstMember.end() - 1);
    for (Variable v = 0; v < n; v++) members[size_t(next[size_t(componentOf[v])]++)] = v;
  }

  Vector<Literal> bodyLiterals;
  for (int32_t c = 0; c < componentCount; c++) {
    const int32_t first = firstMember[size_t(c)];
    const int32_t end = firstMember[size_t(c) + 1];
    if (end - first == 1) {
      const Variable v = members[size_t(first)];
      if (isFact[v]) continue;
      if (isFalse(cdcl::positiveLiteral(v)))
        addFalseHeadRules(v);
      else
        completeAtom(v, bodyLiterals);
      continue;
    }
    for (int32_t i = first; i < end; i++) {
      const Variable v = members[size_t(i)];
      completeAtom(v, bodyLiterals);
      freezeVariable(v, true);
      atomsToCheck.push(v);
      addCyclicRules(v, c, componentOf, bodyLiterals);
    }
    if (!checkUnfounded()) consistent = false;
  }

  // The converse of every live weight rule: when its body reaches the bound
  // the head holds, whatever else defines the head.
  for (const WeightRule* w : weightRules) {
    if (!consistent) break;
    if (w->bound > 0 && !isFact[elementVariable(w->head)]) addWeightRuleConverse(w);
  }
}

// The body literal implies that the weights of the holding body literals
// reach the bound.
void AspSolver::addWeightRuleBody(const WeightRule* w, Literal body) {
  Vector<WeightedTerm> terms;
  for (int i = 0; i < w->elements.size(); i++)
    terms.push(WeightedTerm{bodyTrueLiteral(w->elements[i]), w->weights[i]});
  terms.push(WeightedTerm{cdcl::negate(body), w->bound});
  addWeightedTerms(terms, w->bound);
}

void AspSolver::completeAtom(Variable v, Vector<Literal>& bodyLiterals) {
  bodyLiterals.clear();
  const Literal atom = cdcl::positiveLiteral(v);

  const Vector<Rule*>& list = ruleOccurrences[supportedHead][v];
  Vector<WeightRule*>& weighted = definingWeightRules[v];
  if (list.empty() && weighted.size() == 1) {
    // v is the body literal of its only rule.
    weighted[0]->bodyLiteral = atom;
    addWeightRuleBody(weighted[0], atom);
    return;
  }

  const RuleElement own = makeElement(v, supportedHead);
  if (list.size() == 1 && weighted.empty()) {
    // v is equivalent to the body of its only rule. The clauses are added
    // for a true atom too: it may have become true after the closing pass
    // forced the bodies of the true atoms it knew.
    const Rule* r = list[0];
    for (RuleElement e : r->elements)
      if (e != own) addBinary(cdcl::negate(atom), bodyTrueLiteral(e));
    clauseBuffer.clear();
    for (RuleElement e : r->elements) clauseBuffer.push(clauseLiteral(e));
    addClauseVector(clauseBuffer);
    return;
  }

  for (int k = 0; k < list.size(); k++) {
    const Rule* r = list[k];
    if (r->size() == 2 && (r->elements[0] == own || r->elements[1] == own)) {
      const RuleElement b = r->elements[0] == own ? r->elements[1] : r->elements[0];
      addBinary(atom, clauseLiteral(b));
      bodyLiterals.push(bodyTrueLiteral(b));
      continue;
    }
    // The auxiliary variable B is equivalent to the body, and implies v.
    addVariable();
    const Literal body = cdcl::positiveLiteral(variableCount() - 1);
    addBinary(cdcl::negate(body), atom);
    for (RuleElement e : r->elements)
      if (e != own) addBinary(cdcl::negate(body), bodyTrueLiteral(e));
    clauseBuffer.clear();
    clauseBuffer.push(body);
    for (RuleElement e : r->elements)
      if (e != own) clauseBuffer.push(clauseLiteral(e));
    addClauseVector(clauseBuffer);
    bodyLiterals.push(body);
  }
  // A weight rule's body variable B implies v and is equivalent to the
  // weights reaching the bound (the converse is added with every weight
  // rule's, after the components).
  for (WeightRule* w : weighted) {
    addVariable();
    const Literal body = cdcl::positiveLiteral(variableCount() - 1);
    w->bodyLiteral = body;
    addBinary(cdcl::negate(body), atom);
    addWeightRuleBody(w, body);
    bodyLiterals.push(body);
  }
  // Support: v needs one of its bodies (with no rule, v is false).
  clauseBuffer.clear();
  for (Literal l : bodyLiterals) clauseBuffer.push(l);
  clauseBuffer.push(cdcl::negate(atom));
  addClauseVector(clauseBuffer);
}

// An atom that became false after root-level simplification last looked at
// it still has rules the simplification did not turn into constraints: the
// body of each must not hold.
void AspSolver::addFalseHeadRules(Variable v) {
  for (const Rule* r : ruleOccurrences[supportedHead][v]) {
    if (r->size() == 0) continue;
    clauseBuffer.clear();
    for (RuleElement e : r->elements) clauseBuffer.push(clauseLiteral(e));
    addClauseVector(clauseBuffer);
  }
}

void AspSolver::addWeightRuleConverse(const WeightRule* w) {
  // With S the sum of the remaining weights, the head holds unless the
  // weights of the failing literals exceed S - bound:
  //   sum of w_i * (not l_i) + (S - bound + 1) * head >= S - bound + 1.
  // No weight needs to count for more than the bound, which keeps S small.
  int64_t sum = 0;
  for (int64_t weight : w->weights) sum += weight < w->bound ? weight : w->bound;
  const int64_t slack = sum - w->bound + 1;
  if (slack <= 0) return;  // the bound is out of reach: nothing to force
  Vector<WeightedTerm> terms;
  for (int i = 0; i < w->elements.size(); i++) {
    const int64_t weight = w->weights[i] < w->bound ? w->weights[i] : w->bound;
    terms.push(WeightedTerm{clauseLiteral(w->elements[i]), weight});
  }
  const Literal body =
      w->bodyLiteral == cdcl::undefinedLiteral ? cdcl::positiveLiteral(elementVariable(w->head)) : w->bodyLiteral;
  terms.push(WeightedTerm{body, slack});
  addWeightedTerms(terms, slack);
}

// The rules of v in the order of its body literals: normal rules, then
// weight rules. With a single rule, v itself is equivalent to the body.
void AspSolver::addCyclicRules(Variable v, int32_t component, const Vector<int32_t>& componentOf,
                               const Vector<Literal>& bodyLiterals) {
  const Vector<Rule*>& list = ruleOccurrences[supportedHead][v];
  headRules.growTo(v + 1);
  int position = 0;
  for (const Rule* r : list) {
    const int32_t id = addCyclicRule(v, bodyLiterals.empty() ? cdcl::positiveLiteral(v) : bodyLiterals[position++]);
    Rule* copy = new Rule();
    r->elements.copyTo(copy->elements);
    cyclicRules.push(copy);
    weightOfCyclicRule.push(-1);
    for (RuleElement e : copy->elements) {
      const Variable u = elementVariable(e);
      if (elementKind(e) == positiveBody && componentOf[u] == component) addInternalAtom(id, u, 1);
    }
  }
  for (const WeightRule* w : definingWeightRules[v]) {
    const int32_t id = addCyclicRule(v, bodyLiterals.empty() ? cdcl::positiveLiteral(v) : bodyLiterals[position++]);
    cyclicRules.push(new Rule());
    weightOfCyclicRule.push(cyclicWeightRules.size());
    cyclicWeightRules.push(CyclicWeightRule());
    CyclicWeightRule& copy = cyclicWeightRules.last();
    copy.bound = w->bound;
    for (int i = 0; i < w->elements.size(); i++) {
      const RuleElement e = w->elements[i];
      const Variable u = elementVariable(e);
      const bool internal = elementKind(e) == positiveBody && componentOf[u] == component;
      const Literal holds = bodyTrueLiteral(e);
      copy.literals.push(holds);
      copy.weights.push(w->weights[i]);
      copy.internal.push(internal);
      // The rule stops supporting its head when any of its literals becomes
      // false (a weaker support may still be found by the founding pass).
      freezeVariable(u, true);
      rulesWithBodyLiteral.growTo(holds + 1);
      rulesWithBodyLiteral[holds].push(id);
      if (internal) addInternalAtom(id, u, w->weights[i]);
    }
  }
}

int32_t AspSolver::addCyclicRule(Variable v, Literal body) {
  const int32_t id = cyclicRules.size();
  ruleBodyLiteral.push(body);
  // Elimination must keep every variable the unfounded-set check reads.
  freezeVariable(cdcl::variableOf(body), true);
  rulesWithBodyLiteral.growTo(body + 1);
  rulesWithBodyLiteral[body].push(id);
  openInternalCount.push(0);
  ruleHeadAtom.push(v);
  headRules[v].push(id);
  ruleInternalAtoms.push(Vector<Variable>());
  return id;
}

void AspSolver::addInternalAtom(int32_t rule, Variable u, int64_t weight) {
  internalOccurrences.growTo(u + 1);
  internalWeights.growTo(u + 1);
  internalOccurrences[u].push(rule);
  internalWeights[u].push(weight);
  openInternalCount[rule]++;
  ruleInternalAtoms[rule].push(u);
}

void AspSolver::releaseReadStructures() {
  for (Rule* r : rules) delete r;
  rules.clear(true);
  for (WeightRule* w : weightRules) delete w;
  weightRules.clear(true);
  definingWeightRules.clear(true);
  for (auto& table : ruleOccurrences) table.clear(true);
  positiveWeightOccurrences.clear(true);
  negativeWeightOccurrences.clear(true);
  pendingAtoms.clear(true);
}

}  // namespace tessar
