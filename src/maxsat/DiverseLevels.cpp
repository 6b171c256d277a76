// Weight levels by diversity: a level takes lower weights until its soft
// literals share their weights enough, at most `levelDiversityPercent`
// distinct weights per hundred literals. Few weights on many literals give
// a level per weight; weights that are nearly all distinct (where a level
// per weight would mean a solve per literal) give one level for all, which
// switches stratification off.
#include "engine/Sort.h"
#include "maxsat/MaxSatSolver.h"

namespace tessar {

int64_t MaxSatSolver::diverseLevelBelow(int64_t limit) {
  levelWeights.clear();
  for (Literal l : softLiterals) {
    int64_t w = weights[cdcl::variableOf(l)];
    if (w != 0) levelWeights.push(w);
  }
  cdcl::sortWith(levelWeights.begin(), levelWeights.size(), [](int64_t a, int64_t b) { return a > b; });
  int64_t literals = 0;
  int64_t distinct = 0;
  int64_t previous = INT64_MAX;  // the lightest weight taken so far
  for (int64_t w : levelWeights) {
    if (w < previous) {
      if (previous < limit) {
        if (distinct * 100 <= levelDiversityPercent * literals) return previous;
        // As for coarse levels: weights far apart are never merged.
        if (w < previous / kLevelWeightRatio) return previous;
      }
      distinct++;
      previous = w;
    }
    literals++;
  }
  return previous < limit ? previous : limit;
}

}  // namespace tessar
