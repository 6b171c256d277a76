// Steps that every core-processing strategy takes: creating the variables
// that carry weights and giving the engine the short clauses that tie them
// to the core.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

Variable MaxSatSolver::createWeightedVariable(int64_t weight, bool frozen) {
  addVariable();
  Variable v = variableCount() - 1;
  weights[v] = weight;
  // A variable that carries weight must survive elimination.
  if (frozen) freezeVariable(v, true);
  return v;
}

bool MaxSatSolver::addClause(Literal a, Literal b) {
  relaxationClause.clear();
  relaxationClause.push(a);
  relaxationClause.push(b);
  return addClauseVector(relaxationClause);
}

bool MaxSatSolver::addClause(Literal a, Literal b, Literal c) {
  relaxationClause.clear();
  relaxationClause.push(a);
  relaxationClause.push(b);
  relaxationClause.push(c);
  return addClauseVector(relaxationClause);
}

void MaxSatSolver::takeCoreLiterals(Vector<Literal>& core, Vector<Literal>& inputs, int64_t quota, int64_t w,
                                    Vector<Literal>* taken) {
  while (quota > 0 && !core.empty()) {
    Literal x = core.last();
    lowerCoreWeight(x, w);
    inputs.push(cdcl::negate(x));
    if (taken != nullptr) taken->push(x);
    core.pop();
    quota--;
  }
}

Literal MaxSatSolver::addOrderedOutputs(Vector<Literal>& literals, int k, int64_t w, bool negativeOutputs,
                                        bool passFirstOutput) {
  Literal first = cdcl::undefinedLiteral;
  Literal previous = cdcl::undefinedLiteral;
  for (int i = 0; i < k; i++) {
    bool soft = !(i == 0 && passFirstOutput);
    Literal output = cdcl::makeLiteral(createWeightedVariable(soft ? w : 0, true), negativeOutputs);
    if (i == 0)
      first = output;
    else
      addClause(cdcl::negate(previous), output);
    if (soft) addSoftLiteral(output);
    literals.push(cdcl::negate(output));
    previous = output;
  }
  return first;
}

}  // namespace tessar
