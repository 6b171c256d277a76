// Input clauses as ready cores. When every soft literal weighs the same,
// an input clause whose literals not false at the root all negate open soft
// literals says that one of those is false in every model: it is a core
// found without a solve, processed before the assumption-based search.
#include "maxsat/MaxSatSolver.h"
#include "stats/Statistics.h"

namespace tessar {

void MaxSatSolver::processClauseCores() {
  if (softLiterals.empty()) return;
  int64_t commonWeight = weights[cdcl::variableOf(softLiterals[0])];
  for (Literal l : softLiterals)
    if (weights[cdcl::variableOf(l)] != commonWeight) return;

  // The soft literal of each variable, if any. Strategy calls below add
  // soft literals only on new variables, which no input clause contains.
  Vector<Literal> softOf(variableCount(), cdcl::undefinedLiteral);
  for (Literal l : softLiterals) softOf[cdcl::variableOf(l)] = l;

  // The input clauses by increasing length, stable within one length.
  int longest = 0;
  for (ClauseRef ref : clauses) {
    const cdcl::Clause& c = arena[ref];
    if (c.isLive() && int(c.size) > longest) longest = int(c.size);
  }
  Vector<int> start(longest + 2, 0);
  for (ClauseRef ref : clauses) {
    const cdcl::Clause& c = arena[ref];
    if (c.isLive()) start[int(c.size) + 1]++;
  }
  for (int size = 1; size <= longest + 1; size++) start[size] += start[size - 1];
  Vector<ClauseRef> ordered(start[longest + 1]);
  for (ClauseRef ref : clauses) {
    const cdcl::Clause& c = arena[ref];
    if (c.isLive()) ordered[start[int(c.size)]++] = ref;
  }

  for (ClauseRef ref : ordered) {
    const cdcl::Clause& c = arena[ref];
    coreAtHand.clear();
    int64_t smallest = 0;
    bool usable = true;
    for (int i = 0; i < int(c.size) && usable; i++) {
      Literal l = c[i];
      if (isFalse(l)) continue;
      Variable v = cdcl::variableOf(l);
      // Every literal that is not false must negate an open soft literal.
      if (v >= softOf.size() || softOf[v] != cdcl::negate(l)) {
        usable = false;
        break;
      }
      int64_t w = weights[v];
      if (coreAtHand.empty() || w < smallest) smallest = w;
      coreAtHand.push(l);
    }
    if (!usable || coreAtHand.empty() || smallest == 0) continue;
    addToLowerBound(smallest);
    if (statisticsOn()) statistics.clauseCoreFound(coreAtHand.size());
    if (coreAtHand.size() == 1) {
      // The clause alone forces the soft literal false.
      lowerCoreWeight(coreAtHand[0], smallest);
      continue;
    }
    (this->*coreStrategy)(coreAtHand, smallest);
  }
  coreAtHand.clear();
}

}  // namespace tessar
