#include "frontend/SatSolver.h"

#include <unistd.h>

namespace tessar {

SatSolver::SatSolver() {}

SatSolver::~SatSolver() {}

// Runs in signal context: a lock-free store and nothing else.
void SatSolver::interrupt() { requestInterrupt(); }

// Every line that must be seen was flushed when it was written; no exit
// handler, destructor or buffer flush runs here.
void SatSolver::exit(int status) { _exit(status); }

bool SatSolver::simplifyAtRoot() { return simplifyRoot(); }

bool SatSolver::eliminate(bool turnOff) { return runPreprocessing(turnOff); }

bool SatSolver::isConsistent() { return consistent; }

// Preferred polarity true: the first decision on a new variable is negative.
void SatSolver::addVariable() { createVariable(true, true); }

cdcl::ClauseRef SatSolver::propagateExtra() { return cdcl::noClause; }

void SatSolver::onBacktrack() {}

}  // namespace tessar
