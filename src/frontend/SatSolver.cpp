#include "frontend/SatSolver.h"
#include "options/OptionTable.h"
#include "options/ProcessEnd.h"

namespace tessar {

SatSolver::SatSolver() : freezeInputsForEnumeration(cdcl::options::n() != 1) {}

SatSolver::~SatSolver() {}

// Runs in signal context: a lock-free store and nothing else.
void SatSolver::interrupt() { requestInterrupt(); }

// Every line that must be seen was flushed when it was written; no exit
// handler, destructor or buffer flush runs here. Where the process really
// ends, the large stores are given back first, sooner than its teardown
// would.
void SatSolver::exit(int status) {
  if (!cdcl::processEndReturns()) discardStorageBeforeExit();
  cdcl::endProcessImmediately(status);
}

bool SatSolver::simplifyAtRoot() { return simplifyRoot(); }

bool SatSolver::eliminate(bool turnOff) {
  // Enumeration blocks the decisions of each model: an eliminated input
  // variable would let models that differ only in it print as one.
  if (freezeInputsForEnumeration)
    for (Variable v = 0; v < inputVariableCount; v++) freezeVariable(v, true);
  return runPreprocessing(turnOff);
}

bool SatSolver::isConsistent() { return consistent; }

// Preferred polarity true: the first decision on a new variable is negative.
void SatSolver::addVariable() { createVariable(true, true); }

cdcl::ClauseRef SatSolver::propagateExtra() { return cdcl::noClause; }

void SatSolver::onBacktrack() {}

}  // namespace tessar
