// oll with merged totalizers. Under plain oll a core made of totalizer
// outputs gets a totalizer over those outputs, while each output's own
// totalizer makes its next output soft: the soft literals multiply, and late
// cores consist of outputs of totalizers stacked on totalizers.
//
// Merging counts instead. A root output "at least c of its inputs true"
// that is the highest one created and carries the core's whole weight w
// stands for the tree's excess: its true inputs beyond c - 1, which that
// tree still charges at w each (the tail of outputs that cores would reach
// one by one). The new totalizer joins a view of that tree (its outputs
// from c on) with the core's other literals, so it counts the excesses and
// the other literals together: one count, one soft literal "fewer than 2",
// and the merged trees' next outputs never become soft. The relaxed cost is
// unchanged: w times (excess sum + other literals true - 1), which the core
// shows to be at least 0.
#include "maxsat/MaxSatSolver.h"

namespace tessar {

bool MaxSatSolver::mergeableOutput(Literal coreLiteral) const {
  Variable v = cdcl::variableOf(coreLiteral);
  if (v >= totalizerRootOf.size() || totalizerRootOf[v] < 0) return false;
  const TotalizerNode& root = totalizerNodes[totalizerRootOf[v]];
  // Higher outputs with weight of their own would be charged twice.
  return root.outputs.size() == totalizerCountOf[v] && weights[v] == 0;
}

int32_t MaxSatSolver::joinTotalizers(const Vector<int32_t>& parts, int from, int to) {
  if (to - from == 1) return parts[from];
  int middle = from + (to - from) / 2;
  int32_t left = joinTotalizers(parts, from, middle);
  int32_t right = joinTotalizers(parts, middle, to);
  int32_t id = totalizerNodes.size();
  totalizerNodes.push(TotalizerNode());
  totalizerNodes[id].left = left;
  totalizerNodes[id].right = right;
  totalizerNodes[id].size = totalizerNodes[left].size + totalizerNodes[right].size;
  return id;
}

void MaxSatSolver::relaxMergedOllCore(Vector<Literal>& core, int64_t w) {
  Vector<int32_t> parts;
  for (Literal x : core) {
    const bool merged = mergeableOutput(x);
    int32_t id = totalizerNodes.size();
    totalizerNodes.push(TotalizerNode());
    if (merged) {
      // A view of the tree beyond its count c - 1.
      Variable v = cdcl::variableOf(x);
      int32_t viewed = totalizerRootOf[v];
      totalizerNodes[id].left = viewed;
      totalizerNodes[id].offset = totalizerCountOf[v] - 1;
      totalizerNodes[id].size = totalizerNodes[viewed].size - totalizerNodes[id].offset;
      totalizerNodes[id].outputs.push(x);
    } else {
      // A leaf; an output keeps its own tree's next output, as under oll.
      totalizerNodes[id].outputs.push(x);
      reachTotalizerOutput(x, w);
    }
    parts.push(id);
  }
  int32_t root = joinTotalizers(parts, 0, parts.size());
  addTotalizerWeight(root, 2, w);
  lastTotalizerRoot = root;
  core.clear();
}

}  // namespace tessar
