// Result lines of SAT mode. Each line is written whole and flushed, so that
// nothing is lost when the process ends without flushing.
#include <signal.h>

#include <cstdint>
#include <cstdio>

#include "frontend/SatSolver.h"
#include "frontend/StatusLine.h"

namespace tessar {

namespace {

bool statusWritten = false;

}  // namespace

void writeStatusLine(const char* line) {
  statusWritten = true;
  std::fputs(line, stdout);
  std::fflush(stdout);
}

bool statusLineWritten() { return statusWritten; }

void blockTerminationSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
}

void SatSolver::printStatusLine() {
  writeStatusLine(solveStatus == cdcl::valueTrue    ? "s SATISFIABLE\n"
                  : solveStatus == cdcl::valueFalse ? "s UNSATISFIABLE\n"
                                                    : "s INDETERMINATE\n");
}

void SatSolver::printModelNumber(int64_t number) {
  std::fprintf(stdout, "c Model %lld\n", static_cast<long long>(number));
  std::fflush(stdout);
}

void SatSolver::printModelLine() {
  // One buffer for the whole line: models of millions of variables are
  // written with one call.
  int count = inputVariableCount;
  cdcl::Vector<char> line;
  line.reserve(int(int64_t(count) * 12 + 2 > INT32_MAX ? INT32_MAX : int64_t(count) * 12 + 2));
  line.push('v');
  char digits[12];
  for (Variable v = 0; v < count; v++) {
    line.push(' ');
    // A variable whose value is not false (true or undefined) is positive.
    if (v < model.size() && model[v] == cdcl::valueFalse) line.push('-');
    uint32_t number = uint32_t(v) + 1;
    int length = 0;
    do {
      digits[length++] = char('0' + number % 10);
      number /= 10;
    } while (number != 0);
    while (length > 0) line.push(digits[--length]);
  }
  line.push('\n');
  std::fwrite(line.begin(), 1, size_t(line.size()), stdout);
  std::fflush(stdout);
}

}  // namespace tessar
