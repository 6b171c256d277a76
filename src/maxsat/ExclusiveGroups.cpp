// Groups of soft literals of which at most one can be true, each rewritten
// into one soft literal before the core search.
//
// In a vertex cover every edge (x_u or x_v) says that the soft literals
// (not x_u) and (not x_v) are never true together. In a group K of pairwise
// exclusive soft literals at least |K| - 1 are false in every model, which
// the core search would learn only through |K| - 1 cores. With m the
// smallest weight in K, the rewrite adds (|K| - 1) m to the lower bound,
// lowers every weight in K by m, and adds a soft literal g of weight m with
// the hard clause (not g or s_1 or ... or s_k). The cost of every model
// stays as it was: with t of K true (t is 0 or 1), the group costs
// m (|K| - t) before and (|K| - 1) m + m [t = 0] after, g taking the value
// of "some s_i true".
//
// Exclusion is found by propagation at the root: s made true forces the
// soft literals it excludes false. Groups are built greedily: the heaviest
// soft literal left starts a group, which takes the heaviest literal that
// every member so far excludes, until none is left. The detection stops
// when its propagation budget is spent, or early when its first probes
// find no group at all. The groups are rewritten only when they raise the
// lower bound to the set percentage of the first model's cost: a bound far
// below it leaves the search most of its work, now over group literals,
// whose cores are larger.
#include <algorithm>
#include <queue>
#include <utility>

#include "maxsat/MaxSatSolver.h"

namespace tessar {

namespace {

// Literals propagated by all probes together, and the probes after which a
// detection that found nothing gives up.
constexpr uint64_t kGroupPropagationBudget = 20000000;
constexpr int kFruitlessProbeLimit = 2000;

}  // namespace

bool MaxSatSolver::collectExcludedSoftLiterals(int position, const Vector<int32_t>& positionOf,
                                               Vector<int32_t>& excluded) {
  excluded.clear();
  openDecisionLevel();
  const int first = trail.size();
  enqueue(softLiterals[position]);
  bool noConflict = true;
  for (;;) {
    const int before = trail.size();
    if (propagate() != cdcl::noClause || propagateExtra() != cdcl::noClause) {
      noConflict = false;
      break;
    }
    if (trail.size() == before) break;
  }
  if (noConflict) {
    for (int i = first + 1; i < trail.size(); i++) {
      const Variable v = cdcl::variableOf(trail[i]);
      if (v >= positionOf.size() || positionOf[v] < 0) continue;
      const int other = positionOf[v];
      if (softLiterals[other] == cdcl::negate(trail[i])) excluded.push(other);
    }
  }
  backtrackToRoot();
  return noConflict;
}

void MaxSatSolver::rewriteExclusiveGroups() {
  backtrackToRoot();
  const int count = softLiterals.size();
  if (count < 2 || !consistent) return;
  Vector<int64_t> weightsBefore(count);
  for (int i = 0; i < count; i++) weightsBefore[i] = weights[cdcl::variableOf(softLiterals[i])];
  // The probes' backtracks would save the phases of what they propagated.
  Vector<uint8_t> phases;
  savedPhase.copyTo(phases);
  Vector<int32_t> members, groupEnds;
  Vector<int64_t> groupWeights;
  const int64_t gained = findExclusiveGroups(members, groupEnds, groupWeights);
  for (int v = 0; v < phases.size(); v++) savedPhase[v] = phases[v];

  const __int128 reached = __int128(lowerBound + gained) * 100;
  if (gained == 0 || reached < __int128(exclusiveGroupPercent) * upperBound) {
    for (int i = 0; i < count; i++) weights[cdcl::variableOf(softLiterals[i])] = weightsBefore[i];
    return;
  }
  int first = 0;
  for (int k = 0; k < groupEnds.size(); k++) {
    relaxationClause.clear();
    const Variable g = createWeightedVariable(groupWeights[k], true);
    relaxationClause.push(cdcl::negativeLiteral(g));
    for (int i = first; i < groupEnds[k]; i++) relaxationClause.push(softLiterals[members[i]]);
    first = groupEnds[k];
    addClauseVector(relaxationClause);
    addSoftLiteral(cdcl::positiveLiteral(g));
  }
  dropSoftLiterals([](Literal, int64_t w) { return w == 0; });
  addToLowerBound(gained);
}

int64_t MaxSatSolver::findExclusiveGroups(Vector<int32_t>& members, Vector<int32_t>& groupEnds,
                                          Vector<int64_t>& groupWeights) {
  const int count = softLiterals.size();
  Vector<int32_t> positionOf(variableCount(), -1);
  for (int i = 0; i < count; i++) positionOf[cdcl::variableOf(softLiterals[i])] = i;
  auto weightAt = [&](int position) -> int64_t& { return weights[cdcl::variableOf(softLiterals[position])]; };

  // Heaviest first; an entry whose weight has fallen since is put back
  // with its weight of now.
  std::priority_queue<std::pair<int64_t, int32_t>> heaviest;
  for (int i = 0; i < count; i++) heaviest.push({weightAt(i), -i});

  const uint64_t propagationEnd = propagations + kGroupPropagationBudget;
  int probes = 0;
  int64_t gained = 0;
  Vector<int32_t> candidates, excluded;
  Vector<char> isExcluded(count, 0);
  while (!heaviest.empty() && propagations < propagationEnd) {
    if (groupEnds.empty() && probes >= kFruitlessProbeLimit) break;
    const auto [weight, negatedPosition] = heaviest.top();
    heaviest.pop();
    const int start = -negatedPosition;
    if (weight == 0 || weightAt(start) == 0) continue;
    if (weightAt(start) != weight) {
      heaviest.push({weightAt(start), negatedPosition});
      continue;
    }
    probes++;
    if (!collectExcludedSoftLiterals(start, positionOf, candidates)) continue;
    int kept = 0;
    for (int32_t c : candidates)
      if (c != start && weightAt(c) > 0) candidates[kept++] = c;
    candidates.truncate(kept);
    if (candidates.empty()) continue;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](int32_t a, int32_t b) { return weightAt(a) > weightAt(b); });

    const int groupStart = members.size();
    members.push(start);
    while (!candidates.empty() && propagations < propagationEnd) {
      const int32_t next = candidates[0];
      probes++;
      if (!collectExcludedSoftLiterals(next, positionOf, excluded)) break;
      members.push(next);
      for (int32_t e : excluded) isExcluded[e] = 1;
      kept = 0;
      for (int i = 1; i < candidates.size(); i++)
        if (isExcluded[candidates[i]]) candidates[kept++] = candidates[i];
      candidates.truncate(kept);
      for (int32_t e : excluded) isExcluded[e] = 0;
    }
    const int size = members.size() - groupStart;
    if (size < 2) {
      members.truncate(groupStart);
      continue;
    }
    int64_t m = INT64_MAX;
    for (int i = groupStart; i < members.size(); i++) m = std::min(m, weightAt(members[i]));
    for (int i = groupStart; i < members.size(); i++) weightAt(members[i]) -= m;
    gained += int64_t(size - 1) * m;
    groupEnds.push(members.size());
    groupWeights.push(m);
    // The start may form a further group with what is left of its weight.
    if (weightAt(start) > 0) heaviest.push({weightAt(start), negatedPosition});
  }
  return gained;
}

}  // namespace tessar
