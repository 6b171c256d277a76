// Construction of the MaxSAT front end: the option values it keeps, the
// core-processing strategy, the disjoint-core policy, and the per-variable
// weight table that follows every variable creation.
#include "maxsat/MaxSatSolver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "options/OptionTable.h"
#include "options/ProcessEnd.h"

namespace tessar {

namespace {

struct StrategyEntry {
  const char* name;
  MaxSatSolver::CoreStrategy routine;
};

// Compared in this order, by exact text.
const StrategyEntry strategies[] = {
    {"one", &MaxSatSolver::coreOne},
    {"one-2", &MaxSatSolver::coreOne2},
    {"one-neg", &MaxSatSolver::coreOneNeg},
    {"one-wc", &MaxSatSolver::coreOneWc},
    {"one-neg-wc", &MaxSatSolver::coreOneNegWc},
    {"one-pmres", &MaxSatSolver::coreOnePmres},
    {"one-pmres-2", &MaxSatSolver::coreOnePmres2},
    {"pmres", &MaxSatSolver::corePmres},
    {"pmres-reverse", &MaxSatSolver::corePmresReverse},
    {"pmres-split-conj", &MaxSatSolver::corePmresSplitConj},
    {"pmres-log", &MaxSatSolver::corePmresLog},
    {"kdyn", &MaxSatSolver::coreKdyn},
};

int32_t disjointCorePolicyNamed(const char* name) {
  if (std::strcmp(name, "no") == 0) return 0;
  if (std::strcmp(name, "pre") == 0) return 1;
  if (std::strcmp(name, "all") == 0) return 2;
  return 0;
}

}  // namespace

MaxSatSolver::CoreStrategy MaxSatSolver::strategyNamed(const char* name) {
  for (const StrategyEntry& entry : strategies)
    if (std::strcmp(entry.name, name) == 0) return entry.routine;
  return nullptr;
}

MaxSatSolver::MaxSatSolver()
    : chunkParameter(cdcl::options::maxsatTag()), printOptimalModel(cdcl::options::maxsatPrintModel()) {
  const char* strategyName = cdcl::options::maxsatStrategy.selectedName();
  coreStrategy = strategyNamed(strategyName);
  if (coreStrategy == nullptr) {
    // A routine that is not part of this build: refuse before reading input.
    std::fprintf(stderr, "ERROR! MaxSAT strategy \"%s\" is not available.\n", strategyName);
    cdcl::endProcess(1);
  }
  disjointCorePolicy = disjointCorePolicyNamed(cdcl::options::maxsatDisjointCores.selectedName());
  setIncrementalMode();
  // One optimum is reported whatever the option n says; mode asp freezes
  // its named atoms itself.
  freezeInputsForEnumeration = false;
}

MaxSatSolver::~MaxSatSolver() {}

void MaxSatSolver::addVariable() {
  PseudoBooleanSolver::addVariable();
  weights.push(0);
}

TruthValue MaxSatSolver::solve(int) { return solveOnce(); }

}  // namespace tessar
