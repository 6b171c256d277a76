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

}  // namespace tessar
