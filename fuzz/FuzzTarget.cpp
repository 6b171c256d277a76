// libFuzzer entry for one input format. Built once per target with
//   FUZZ_MODE  0 sat (DIMACS), 1 maxsat (WCNF), 2 pbs (OPB), 3 asp
//   FUZZ_SOLVE 0 to read only, 1 to read, preprocess and solve
// Ending the process is switched to returning, so an input error comes back
// here as ProcessEnd; everything else escaping is a fault and crashes.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "asp/AspSolver.h"
#include "engine/Types.h"
#include "frontend/SatSolver.h"
#include "maxsat/MaxSatSolver.h"
#include "options/OptionTable.h"
#include "options/ProcessEnd.h"
#include "pb/PseudoBooleanSolver.h"

namespace {

int inputFile = -1;

// Solving inputs are kept small, so that each run stays quick; the
// conflict budget bounds the modes whose solve honours it.
constexpr size_t largestSolvedInput = 4096;
constexpr int64_t conflictBudget = 2000;

tessar::AbstractSolver* createSolver() {
  switch (FUZZ_MODE) {
    case 0: return new tessar::SatSolver();
    case 1: return new tessar::MaxSatSolver();
    case 2: return new tessar::PseudoBooleanSolver();
    default: return new tessar::AspSolver();
  }
}

void run(tessar::AbstractSolver* solver, gzFile stream) {
  solver->parse(stream);
  if (!FUZZ_SOLVE) return;
  solver->eliminate(true);
  if (!solver->isConsistent()) return;
  if (FUZZ_MODE != 1) dynamic_cast<cdcl::Solver*>(solver)->setConflictBudget(conflictBudget);
  solver->solve(int(cdcl::options::n.current));
}

// Numbers of 5 to 10 digits fit in 32 bits and may name a variable that
// makes tables for up to a billion variables: valid, but slow and large,
// so such inputs are left out. Shorter numbers, and longer ones (refused
// as out of range, or MaxSAT weights), stay in.
bool hasHugeVariableNumber(const uint8_t* data, size_t size) {
  size_t run = 0;  // significant digits of the current number
  for (size_t i = 0; i <= size; i++) {
    if (i < size && data[i] >= '0' && data[i] <= '9') {
      if (run > 0 || data[i] != '0') run++;
      continue;
    }
    if (run >= 5 && run <= 10) return true;
    run = 0;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cdcl::setProcessEndReturns(true);
  cdcl::options::maxsatStrategy.selectByName("one-pmres");
  cdcl::options::maxsatTag.current = 8;
  inputFile = memfd_create("fuzz-input", 0);
  // Results and messages are not checked here: keep them off the terminal.
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink != nullptr) {
    std::fflush(stdout);
    dup2(fileno(sink), STDOUT_FILENO);
    stderr = sink;
  }
  return inputFile < 0 ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Left out inputs are not added to the corpus.
  if ((FUZZ_SOLVE && size > largestSolvedInput) || hasHugeVariableNumber(data, size)) return -1;
  if (ftruncate(inputFile, 0) != 0 || pwrite(inputFile, data, size, 0) != ssize_t(size)) return 0;
  lseek(inputFile, 0, SEEK_SET);
  gzFile stream = gzdopen(dup(inputFile), "rb");
  tessar::AbstractSolver* solver = createSolver();
  try {
    run(solver, stream);
  } catch (const cdcl::ProcessEnd&) {
    // An input error, reported as on the command line.
  }
  // Nothing else is caught: on inputs this small, running out of memory
  // is a fault as well.
  if (stream != nullptr) gzclose(stream);
  delete solver;
  return 0;
}
