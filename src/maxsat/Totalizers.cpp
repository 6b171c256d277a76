// The oll strategy: a core of n soft literals gets a totalizer over the
// core literals (each true when its soft literal is false). The root's
// output "at least j true" is implied by j true inputs, so its negation is a
// soft literal that pays for the j-th false soft literal of the core. The
// first one is paid by the lower bound; the second output is soft at once,
// and every further output becomes soft only when a core reaches the one
// before it, so a totalizer grows only as far as the search needs.
//
// Only the upward implications are encoded: an output may be true with
// fewer true inputs, which costs weight and is never chosen by an optimum.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

using cdcl::negate;
using cdcl::positiveLiteral;

int32_t MaxSatSolver::buildTotalizer(const Vector<Literal>& inputs, int from, int to) {
  int32_t id = totalizerNodes.size();
  totalizerNodes.push(TotalizerNode());
  if (to - from == 1) {
    totalizerNodes[id].outputs.push(inputs[from]);
    return id;
  }
  int middle = from + (to - from) / 2;
  int32_t left = buildTotalizer(inputs, from, middle);
  int32_t right = buildTotalizer(inputs, middle, to);
  TotalizerNode& node = totalizerNodes[id];
  node.left = left;
  node.right = right;
  node.size = to - from;
  return id;
}

void MaxSatSolver::extendTotalizer(int32_t id, int count) {
  if (count > totalizerNodes[id].size) count = totalizerNodes[id].size;
  if (totalizerNodes[id].outputs.size() >= count) return;
  if (!totalizerNodes[id].inputs.empty()) {
    // A native root: "at least 1" is never soft, so it is only a placeholder.
    for (int j = totalizerNodes[id].outputs.size() + 1; j <= count; j++) {
      Literal output = j == 1 ? cdcl::undefinedLiteral : addNativeOutput(id, j);
      totalizerNodes[id].outputs.push(output);
    }
    return;
  }
  int32_t left = totalizerNodes[id].left;
  int32_t right = totalizerNodes[id].right;
  extendTotalizer(left, count);
  extendTotalizer(right, count);
  const Vector<Literal>& a = totalizerNodes[left].outputs;
  const Vector<Literal>& b = totalizerNodes[right].outputs;
  for (int j = totalizerNodes[id].outputs.size() + 1; j <= count; j++) {
    Literal output = positiveLiteral(createWeightedVariable(0, true));
    totalizerNodes[id].outputs.push(output);
    // i true on the left and j - i on the right imply at least j.
    for (int i = 0; i <= j; i++) {
      if (i > a.size() || j - i > b.size()) continue;
      relaxationClause.clear();
      if (i > 0) relaxationClause.push(negate(a[i - 1]));
      if (j - i > 0) relaxationClause.push(negate(b[j - i - 1]));
      relaxationClause.push(output);
      addClauseVector(relaxationClause);
    }
  }
}

void MaxSatSolver::addTotalizerWeight(int32_t root, int count, int64_t w) {
  if (count > totalizerNodes[root].size) return;
  bool created = totalizerNodes[root].outputs.size() < count;
  extendTotalizer(root, count);
  Literal output = totalizerNodes[root].outputs[count - 1];
  Variable v = cdcl::variableOf(output);
  totalizerRootOf.growTo(variableCount(), -1);
  totalizerCountOf.growTo(variableCount(), -1);
  totalizerRootOf[v] = root;
  totalizerCountOf[v] = count;
  Literal soft = negate(output);
  if (created) {
    addSoftLiteral(soft);
  } else if (weights[v] == 0) {
    // A closed soft literal may still wait in the list for compaction.
    bool listed = false;
    for (Literal l : softLiterals) listed = listed || l == soft;
    if (!listed) addSoftLiteral(soft);
  }
  weights[v] += w;
}

void MaxSatSolver::reachTotalizerOutput(Literal coreLiteral, int64_t w) {
  Variable v = cdcl::variableOf(coreLiteral);
  if (v < totalizerRootOf.size() && totalizerRootOf[v] >= 0)
    addTotalizerWeight(totalizerRootOf[v], totalizerCountOf[v] + 1, w);
}

int32_t MaxSatSolver::rootOfTotalizerOutput(Literal coreLiteral) const {
  Variable v = cdcl::variableOf(coreLiteral);
  return v < totalizerRootOf.size() ? totalizerRootOf[v] : -1;
}

void MaxSatSolver::coreOll(Vector<Literal>& core, int64_t w) {
  for (Literal x : core) lowerCoreWeight(x, w);
  relaxOllCore(core, w);
}

void MaxSatSolver::relaxOllCore(Vector<Literal>& core, int64_t w) {
  totalizerRootOf.growTo(variableCount(), -1);
  totalizerCountOf.growTo(variableCount(), -1);
  // An output in the core: its totalizer's next output takes the weight.
  for (Literal x : core) reachTotalizerOutput(x, w);
  int32_t root;
  if (nativeOutputs) {
    root = totalizerNodes.size();
    totalizerNodes.push(TotalizerNode());
    totalizerNodes[root].size = core.size();
    core.copyTo(totalizerNodes[root].inputs);
  } else {
    root = buildTotalizer(core, 0, core.size());
  }
  addTotalizerWeight(root, 2, w);
  lastTotalizerRoot = root;
  core.clear();
}

void MaxSatSolver::deferCore(const Vector<Literal>& core, int64_t w) {
  for (Literal x : core) lowerCoreWeight(x, w);
  pendingCores.push(Vector<Literal>());
  core.copyTo(pendingCores.last());
  pendingCoreWeights.push(w);
}

void MaxSatSolver::relaxPendingCores() {
  // The solve that found no further core left its model on the trail.
  backtrackToRoot();
  for (int i = 0; i < pendingCores.size(); i++) {
    relaxOllCore(pendingCores[i], pendingCoreWeights[i]);
    exhaustTotalizer(lastTotalizerRoot);
  }
  pendingCores.clear();
  pendingCoreWeights.clear();
}

}  // namespace tessar
