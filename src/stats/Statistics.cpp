// The run-sequence and layer hooks of the statistics: phase times, the
// copies of the engine counters, and when a progress row is due.
#include "stats/Statistics.h"

#include "asp/AspSolver.h"
#include "maxsat/MaxSatSolver.h"
#include "options/OptionTable.h"
#include "pb/PseudoBooleanSolver.h"
#include "stats/LineText.h"
#include "stats/ProcessReadings.h"

namespace tessar {

#ifndef TESSAR_NO_STATS
bool statisticsEnabled = false;
#endif

Statistics statistics;

namespace {

// Rows come at every doubling of the conflict count and at doubling CPU
// times, but at least once a minute.
constexpr double longestRowInterval = 60;

}  // namespace

void Statistics::start(AbstractSolver& solver) {
  if (!statisticsCompiledIn || !cdcl::options::stats()) return;
  engine = dynamic_cast<cdcl::Solver*>(&solver);
  engine->setProgressMark(progressInterval);
  maxsat = dynamic_cast<const MaxSatSolver*>(&solver);
  if (dynamic_cast<const AspSolver*>(&solver) != nullptr) {
    mode = Mode::asp;
  } else if (maxsat != nullptr) {
    mode = Mode::maxsat;
  } else if (dynamic_cast<const PseudoBooleanSolver*>(&solver) != nullptr) {
    mode = Mode::pbs;
  }
  upperBound.set(INT64_MAX);
  readStart = processorSeconds();
#ifndef TESSAR_NO_STATS
  statisticsEnabled = true;
#endif
  // Last: the signal handler reads what was set above.
  reportOnSignal.store(true, std::memory_order_release);
}

void Statistics::publishSolverFigures() {
  conflicts.set(engine->conflictCount());
  decisions.set(engine->decisionCount());
  propagations.set(engine->propagationCount());
  restarts.set(engine->restartCount());
  learnts.set(uint64_t(engine->learntClauseCount()));
  if (maxsat != nullptr) {
    lowerBound.set(maxsat->currentLowerBound());
    upperBound.set(maxsat->currentUpperBound());
  }
}

void Statistics::progressPoint() {
  publishSolverFigures();
  const uint64_t conflictCount = engine->conflictCount();
  engine->setProgressMark(conflictCount + progressInterval);
  const double now = processorSeconds();
  if (conflictCount < nextRowConflicts && now < nextRowSeconds) return;
  while (nextRowConflicts <= conflictCount) nextRowConflicts *= 2;
  while (nextRowSeconds <= now) {
    nextRowSeconds += rowInterval;
    if (rowInterval < longestRowInterval) rowInterval *= 2;
  }
  LineText line;
  if (!headerPrinted) {
    headerPrinted = true;
    appendRowHeader(line);
    line.printAndFlush();
    line = LineText();
  }
  appendRow(line, now);
  line.printAndFlush();
}

void Statistics::coreFound(int size) {
  cores.add(1);
  coreLiteralsFound.add(uint64_t(size));
  shrinkingStart = processorSeconds();
  publishSolverFigures();
}

void Statistics::coreShrunk(int size) {
  coreLiteralsKept.add(uint64_t(size));
  shrinkingSeconds.add(processorSeconds() - shrinkingStart);
}

void Statistics::clauseCoreFound(int size) {
  cores.add(1);
  coreLiteralsFound.add(uint64_t(size));
  coreLiteralsKept.add(uint64_t(size));
}

void Statistics::trimmingStarts() { trimmingStart = processorSeconds(); }

void Statistics::trimmingEnds() { trimmingSeconds.add(processorSeconds() - trimmingStart); }

void Statistics::finished() {
  publishSolverFigures();
  // Modes sat and pbs end an interrupted run on the normal path.
  writeSummary(processorSeconds(), engine->interruptIsRequested(), false);
}

void Statistics::finishedBySignal() {
  if (reportOnSignal.load(std::memory_order_acquire)) writeSummary(processorSeconds(), true, true);
}

}  // namespace tessar
