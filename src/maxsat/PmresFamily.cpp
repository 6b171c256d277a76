// The pmres family relaxes a core by resolution-style rewriting with clauses
// only: each soft literal of the core after the first is combined with the
// part already processed into a new soft literal r that holds when either
// holds, r <-> (s_1 and ... and s_i) or s_{i+1}, each of the core's weight.
// The members differ in processing order, in how the conjunction of the
// processed part is kept (a chain variable per step, a balanced tree, or no
// variable at all), and in where the new soft literals go.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

using cdcl::negate;
using cdcl::negativeLiteral;
using cdcl::positiveLiteral;

namespace {

// Gives the engine the clauses of r <-> (a or b).
void defineDisjunction(MaxSatSolver& solver, Literal r, Literal a, Literal b) {
  solver.addClause(a, b, negate(r));
  solver.addClause(negate(a), r);
  solver.addClause(negate(b), r);
}

// Gives the engine the clauses of c <-> (a and b).
void defineConjunction(MaxSatSolver& solver, Literal c, Literal a, Literal b) {
  solver.addClause(a, negate(c));
  solver.addClause(b, negate(c));
  solver.addClause(negate(a), negate(b), c);
}

// pmres and pmres-reverse: the core from its end backwards, the processed
// part kept in one chain variable per step. New soft literals are appended,
// or, with `reversed`, written into n - 1 reserved entries from the last one
// down, so that the one created last is assumed first.
void relaxByChain(MaxSatSolver& solver, Vector<Literal>& core, int64_t w, bool reversed) {
  int reservedEnd = solver.softLiteralCount() + core.size() - 1;
  if (reversed) solver.reserveSoftLiteralsUpTo(reservedEnd);
  int nextReserved = reservedEnd - 1;
  Literal d = cdcl::undefinedLiteral;
  while (!core.empty()) {
    Literal x = core.last();
    Literal s = negate(x);
    solver.lowerCoreWeight(x, w);
    if (d == cdcl::undefinedLiteral) {
      d = s;
      core.pop();
      continue;
    }
    Literal r = positiveLiteral(solver.createWeightedVariable(w, true));
    if (reversed)
      solver.setSoftLiteral(nextReserved--, r);
    else
      solver.addSoftLiteral(r);
    defineDisjunction(solver, r, d, s);
    if (core.size() == 1) {
      core.pop();
      break;
    }
    Literal c = positiveLiteral(solver.createWeightedVariable(0, false));
    defineConjunction(solver, c, d, s);
    d = c;
    core.pop();
  }
}

}  // namespace

void MaxSatSolver::corePmres(Vector<Literal>& core, int64_t w) { relaxByChain(*this, core, w, false); }

void MaxSatSolver::corePmresReverse(Vector<Literal>& core, int64_t w) { relaxByChain(*this, core, w, true); }

// Pairs of core literals level by level, as a balanced tree: each pair gives
// one soft literal for its disjunction and, unless it is the last pair, a
// conjunction variable that takes the pair's place at the next level. The
// conjunction carries the weight only until it is paired again, so it never
// becomes a soft literal itself.
void MaxSatSolver::corePmresLog(Vector<Literal>& core, int64_t w) {
  while (core.size() >= 2) {
    int pairs = core.size() / 2;
    for (int i = 0; i < pairs; i++) {
      Literal x1 = core[2 * i];
      Literal x2 = core[2 * i + 1];
      Literal s1 = negate(x1);
      Literal s2 = negate(x2);
      lowerCoreWeight(x1, w);
      lowerCoreWeight(x2, w);
      Literal r = positiveLiteral(createWeightedVariable(w, true));
      addSoftLiteral(r);
      defineDisjunction(*this, r, s1, s2);
      if (core.size() == 2) return;
      Variable c = createWeightedVariable(w, false);
      defineConjunction(*this, positiveLiteral(c), s1, s2);
      core[i] = negativeLiteral(c);
    }
    int length = pairs;
    if (core.size() % 2 == 1) core[length++] = core.last();
    core.truncate(length);
  }
}

// The core from the start forwards without chain variables: the soft literal
// of step j is r <-> s_j or (s_0 and ... and s_{j-1}), at the price of j
// three-literal clauses. The core keeps its literals.
void MaxSatSolver::corePmresSplitConj(Vector<Literal>& core, int64_t w) {
  lowerCoreWeight(core[0], w);
  for (int j = 1; j < core.size(); j++) {
    Literal sj = negate(core[j]);
    lowerCoreWeight(core[j], w);
    Literal r = positiveLiteral(createWeightedVariable(w, true));
    addSoftLiteral(r);
    for (int k = 0; k < j; k++) addClause(negate(r), negate(core[k]), sj);
    addClause(r, negate(sj));
    Vector<Literal> conjunctionImplies;
    conjunctionImplies.push(r);
    for (int k = 0; k < j; k++) conjunctionImplies.push(core[k]);
    addClauseVector(conjunctionImplies);
  }
}

}  // namespace tessar

