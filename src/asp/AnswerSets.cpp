// The answer-set side of the front-end interface: construction, the
// freezing before elimination, enumeration of answer sets by blocking the
// decisions of each one, their output by atom name, and the interrupt.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "asp/AspSolver.h"
#include "options/OptionTable.h"
#include "options/ProcessEnd.h"
#include "frontend/StatusLine.h"
#include "stats/Statistics.h"

namespace tessar {

AspSolver::AspSolver() : wantedAnswers(cdcl::options::n()) {}

AspSolver::~AspSolver() {
  for (Rule* r : rules) delete r;
  for (WeightRule* w : weightRules) delete w;
  for (Rule* r : cyclicRules) delete r;
}

// Runs in signal context: only write(2) and _exit.
void AspSolver::interrupt() {
  statistics.finishedBySignal();
  static const char line[] = "s UNKNOWN\n";
  ssize_t written = ::write(1, line, sizeof line - 1);
  (void)written;
  cdcl::endProcessImmediately(1);
}

bool AspSolver::eliminate(bool turnOff) {
  // Enumeration blocks decisions: a named atom must not be eliminated, or
  // answer sets that differ only in it would be printed as one.
  if (wantedAnswers != 1)
    for (int32_t e = 0; e < atomNames.size(); e++) freezeVariable(atomNames.variableAt(e), true);
  // The pseudo-Boolean layer freezes the variables of its records first.
  return MaxSatSolver::eliminate(turnOff);
}

TruthValue AspSolver::solve(int wanted) {
  for (;;) {
    resumeSolve();
    if (solveStatus != cdcl::valueTrue) break;
    answerCount++;
    storeModel();
    printAnswer();
    // Without a decision the answer set is the only one.
    if (answerCount == wanted || decisionLevel() == 0) break;
    blockCurrentModel();
  }
  if (answerCount == 0) {
    writeStatusLine("UNSATISFIABLE\n");
    return cdcl::valueFalse;
  }
  return cdcl::valueTrue;
}

void AspSolver::printAnswer() {
  std::printf("Answer: %d\n", answerCount);
  std::fflush(stdout);
  std::string line;
  const int n = variableCount();
  for (Variable v = 0; v < n && v < model.size(); v++) {
    if (model[v] != cdcl::valueTrue) continue;
    if (const char* name = atomNames.find(v)) {
      line += name;
      line += ' ';
    }
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace tessar
