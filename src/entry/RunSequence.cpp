#include "entry/RunSequence.h"

#include <signal.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/stat.h>
#endif
#if defined(__GLIBC__) && (defined(__i386__) || defined(__x86_64__))
#include <fpu_control.h>
#endif

#include "asp/AspSolver.h"
#include "frontend/AbstractSolver.h"
#include "frontend/InputBuffer.h"
#include "frontend/SatSolver.h"
#include "frontend/StatusLine.h"
#include "maxsat/MaxSatSolver.h"
#include "options/OptionTable.h"
#include "options/ProcessEnd.h"
#include "pb/PseudoBooleanSolver.h"
#include "stats/Statistics.h"

namespace tessar {

namespace {

std::atomic<AbstractSolver*> currentSolver{nullptr};

// Runs in signal context: interrupt() implementations only set a lock-free
// flag, or write with write(2) and end with _exit.
void onTerminationSignal(int) {
  AbstractSolver* solver = currentSolver.load();
  if (solver != nullptr) solver->interrupt();
}

// Both termination signals wait while the handler runs: the handlers that
// write "s UNKNOWN" and end the process would otherwise write it again when
// the other signal comes before the end (a second Ctrl-C, a time limit's
// SIGTERM just after one). Interrupted reads and writes go on, as signal()
// leaves them.
void handleTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Round x87 arithmetic to double precision so that activities and averages
// come out the same on every platform.
void setDoublePrecision() {
#if defined(__GLIBC__) && (defined(__i386__) || defined(__x86_64__))
  fpu_control_t controlWord;
  _FPU_GETCW(controlWord);
  controlWord = (controlWord & ~_FPU_EXTENDED) | _FPU_DOUBLE;
  _FPU_SETCW(controlWord);
#endif
}

AbstractSolver* createFrontEnd(const char* mode) {
  if (std::strcmp(mode, "asp") == 0) return new AspSolver();
  if (std::strcmp(mode, "sat") == 0) return new SatSolver();
  if (std::strcmp(mode, "maxsat") == 0) return new MaxSatSolver();
  if (std::strcmp(mode, "pbs") == 0) return new PseudoBooleanSolver();
  // The mode option admits only the four names above.
  std::fprintf(stderr, "ERROR! Unknown mode \"%s\".\n", mode);
  cdcl::endProcess(1);
}

// Out of memory anywhere in the run: nothing of the solver's state is read
// any more. Lines already written stand; the mode's undecided line follows
// unless a status line was written.
[[noreturn]] void endOutOfMemory(const char* mode) {
  if (!statusLineWritten()) {
    bool unknownLine = std::strcmp(mode, "maxsat") == 0 || std::strcmp(mode, "asp") == 0;
    std::fputs(unknownLine ? "s UNKNOWN\n" : "s INDETERMINATE\n", stdout);
    std::fflush(stdout);
  }
  std::fputs("ERROR! Out of memory\n", stderr);
  std::fflush(stderr);
  cdcl::endProcessImmediately(1);
}

// Standard input as a stream. A pipe's buffer is widened to a block of the
// reader's (where the system allows it), so that the writer goes on while
// the reader works on the block it has: with the default of a few pages a
// writer faster than the parse stalls at every block.
gzFile openStandardInput() {
#if defined(__linux__) && defined(F_SETPIPE_SZ)
  struct stat status;
  if (fstat(0, &status) == 0 && S_ISFIFO(status.st_mode)) (void)fcntl(0, F_SETPIPE_SZ, InputBuffer::blockSize);
#endif
  return gzdopen(0, "rb");
}

// Steps after the configuration: dispatch, input, and the front-end calls.
[[noreturn]] void runFrontEnd(int argc, char** argv) {
  AbstractSolver* solver = createFrontEnd(cdcl::options::mode.selectedName());
  currentSolver.store(solver);
  statistics.start(*solver);

  gzFile input = nullptr;
  if (argc == 1) {
    input = openStandardInput();
  } else if (argc == 2) {
    input = gzopen(argv[1], "rb");
    if (input == nullptr) {
      std::fprintf(stderr, "ERROR! Could not open file: %s\n", argv[1]);
      std::fflush(stderr);
      solver->exit(3);
    }
  } else {
    std::fprintf(stderr, "Extra argument: %s\n", argv[2]);
    std::fflush(stderr);
    solver->exit(-1);
  }

  solver->parse(input);
  if (input != nullptr) gzclose(input);
  if (statisticsOn()) statistics.parsed();

  if (statisticsOn()) statistics.preprocessingStarts();
  solver->eliminate(true);
  if (statisticsOn()) statistics.preprocessed();
  if (!solver->isConsistent()) {
    blockTerminationSignals();
    writeStatusLine("UNSATISFIABLE\n");
    if (statisticsOn()) statistics.finished();
    solver->exit(20);
  }
  TruthValue result = solver->solve(cdcl::options::n.current);
  if (statisticsOn()) statistics.finished();
  solver->exit(result == cdcl::valueTrue ? 10 : result == cdcl::valueFalse ? 20 : 0);
  __builtin_unreachable();  // exit() ends the process
}

}  // namespace

void runSolver(int argc, char** argv, bool interpretFlags) {
  handleTerminationSignals();
  cdcl::setUsageText(
      "Solve ASP or SAT problems read from STDIN or provided as command-line argument.\n\n"
      "usage: %s [flags] [input-file]\n");
  setDoublePrecision();

  static cdcl::IntOption cpuLimit("MAIN", "cpu-lim", "Limit on CPU time allowed in seconds.\n", INT32_MAX,
                                  {0, INT32_MAX});
  static cdcl::IntOption memoryLimit("MAIN", "mem-lim", "Limit on memory usage in megabytes.\n", INT32_MAX,
                                     {0, INT32_MAX});

  // The configured job: weighted partial MaxSAT with one-pmres.
  cdcl::options::mode.selectByName("maxsat");
  cdcl::options::maxsatStrategy.selectByName("one-pmres");
  cdcl::options::maxsatTag.current = 8;
  if (interpretFlags) cdcl::parseCommandLine(argc, argv, true);

  try {
    runFrontEnd(argc, argv);
  } catch (const cdcl::OutOfMemoryException&) {
    endOutOfMemory(cdcl::options::mode.selectedName());
  } catch (const std::bad_alloc&) {
    endOutOfMemory(cdcl::options::mode.selectedName());
  }
  __builtin_unreachable();  // runFrontEnd ends the process
}

}  // namespace tessar
