// oll outputs as native constraints: rather than a totalizer tree, the
// output "at least k of the core's n literals" is the single
// pseudo-Boolean constraint
//
//   (not x_1) + ... + (not x_n) + (n - k + 1) out_k >= n - k + 1,
//
// so that a false out_k leaves at most k - 1 core literals true. It needs no
// auxiliary variables, and the layer explains its propagations by the core
// literals themselves, so learnt clauses speak of the input's soft literals.
// As with the tree, only the upward implication is encoded.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

Literal MaxSatSolver::addNativeOutput(int32_t root, int count) {
  Literal output = cdcl::positiveLiteral(createWeightedVariable(0, true));
  const Vector<Literal>& inputs = totalizerNodes[root].inputs;
  const int32_t room = int32_t(inputs.size()) - count + 1;
  WeightedConstraint atMost;
  for (Literal x : inputs) {
    atMost.literals.push(cdcl::negate(x));
    atMost.coefficients.push(1);
  }
  atMost.literals.push(output);
  atMost.coefficients.push(room);
  atMost.bound = room;
  addWeighted(atMost);
  return output;
}

}  // namespace tessar
