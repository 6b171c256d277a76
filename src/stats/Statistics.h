// Statistics and progress of one run, printed as "c stats ..." comment lines
// on standard output when the -stats option is on: the input and the
// preprocessor's work at the start, a progress row at growing intervals
// during search (under a header row printed once), and a summary at the end
// or, in modes maxsat and asp, on an interrupt before "s UNKNOWN".
//
// Layers report through the hooks below, each behind statisticsOn(): a run
// without the option pays one predictable branch per hook, and a build
// configured with TESSAR_STATS=OFF compiles the hooks away. The engine's own
// counters (conflicts, decisions, propagations, restarts) are read, not
// duplicated.
//
// Signal safety: in modes maxsat and asp the interrupt summary is written
// by the signal handler (with LineText, clock_gettime, open/read and write
// only), so every figure it shows is a lock-free atomic written only by the
// normal path. The engine counters are copied into them at every progress
// point (each search period's end and every progressInterval conflicts), so
// that summary is at most one such step behind. Modes sat and pbs stop an
// interrupted search on the normal path, which writes their summary.
#pragma once

#include <atomic>
#include <cstdint>

namespace cdcl {
class Solver;
}

namespace tessar {

class AbstractSolver;
class MaxSatSolver;
class LineText;

#ifdef TESSAR_NO_STATS
constexpr bool statisticsCompiledIn = false;
constexpr bool statisticsOn() { return false; }
#else
constexpr bool statisticsCompiledIn = true;
extern bool statisticsEnabled;
inline bool statisticsOn() { return statisticsEnabled; }
#endif

// One figure: written by the normal path only, readable in a signal handler.
template <typename T>
class SharedFigure {
 public:
  void set(T v) { value.store(v, std::memory_order_relaxed); }
  void add(T v) { value.store(value.load(std::memory_order_relaxed) + v, std::memory_order_relaxed); }
  T get() const { return value.load(std::memory_order_relaxed); }

 private:
  std::atomic<T> value{0};
  static_assert(std::atomic<T>::is_always_lock_free, "a figure must be readable in a signal handler");
};

class Statistics {
 public:
  enum class Mode { sat, pbs, maxsat, asp };

  // ---- Run sequence (Statistics.cpp) --------------------------------------
  // Reads the option and remembers the front end; every other hook is
  // called only while statisticsOn().
  void start(AbstractSolver& solver);
  void parsed();
  void preprocessingStarts();
  void preprocessed();
  // The summary at the normal end of a run.
  void finished();
  // The summary in a signal handler, if the option is on: async-signal-safe.
  void finishedBySignal();

  // ---- Search -------------------------------------------------------------
  // After every search period and every progressInterval conflicts: copies
  // the engine counters, and prints a progress row when one is due.
  void progressPoint();
  static constexpr uint64_t progressInterval = 1024;

  // ---- MaxSAT -------------------------------------------------------------
  void stratumEntered(int64_t weight) { stratum.set(weight); }
  // A core of `size` literals from a final conflict: shrinking starts.
  void coreFound(int size);
  void coreShrunk(int size);
  // A core read off an input clause: nothing to shrink.
  void clauseCoreFound(int size);
  void trimmingStarts();
  void trimmingEnds();

  // ---- ASP and pseudo-Boolean ---------------------------------------------
  void ruleRead() { rulesRead++; }
  void unfoundedSetFound() { unfoundedSets.add(1); }
  void pbLiteralImplied() { pbImplications.add(1); }

 private:
  void publishSolverFigures();
  // Report.cpp: the lines themselves.
  void appendRowHeader(LineText& line) const;
  void appendRow(LineText& line, double now) const;
  void writeSummary(double now, bool interrupted, bool fromSignal) const;

  std::atomic<bool> reportOnSignal{false};
  Mode mode = Mode::sat;
  cdcl::Solver* engine = nullptr;
  const MaxSatSolver* maxsat = nullptr;

  // Phase boundaries, CPU seconds of the process.
  double readStart = 0;
  SharedFigure<double> readEnd;
  SharedFigure<double> preprocessStart;
  SharedFigure<double> searchStart;
  int64_t liveClausesBefore = 0;
  int64_t rulesRead = 0;

  // Progress rows: the next row is due at this many conflicts or seconds.
  bool headerPrinted = false;
  uint64_t nextRowConflicts = 1024;
  double nextRowSeconds = 1;
  double rowInterval = 1;

  // Engine figures, copied after every search period.
  SharedFigure<uint64_t> conflicts;
  SharedFigure<uint64_t> decisions;
  SharedFigure<uint64_t> propagations;
  SharedFigure<uint64_t> restarts;
  SharedFigure<uint64_t> learnts;

  // MaxSAT figures.
  SharedFigure<int64_t> stratum;
  SharedFigure<int64_t> lowerBound;
  SharedFigure<int64_t> upperBound;
  SharedFigure<uint64_t> cores;
  SharedFigure<uint64_t> coreLiteralsFound;
  SharedFigure<uint64_t> coreLiteralsKept;
  double shrinkingStart = 0;
  double trimmingStart = 0;
  SharedFigure<double> shrinkingSeconds;  // minimisation and trimming together
  SharedFigure<double> trimmingSeconds;

  SharedFigure<uint64_t> unfoundedSets;
  SharedFigure<uint64_t> pbImplications;
};

extern Statistics statistics;

// Times core trimming for the statistics, whichever way the function ends.
class TrimmingTimer {
 public:
  TrimmingTimer() {
    if (statisticsOn()) statistics.trimmingStarts();
  }
  ~TrimmingTimer() {
    if (statisticsOn()) statistics.trimmingEnds();
  }
  TrimmingTimer(const TrimmingTimer&) = delete;
  TrimmingTimer& operator=(const TrimmingTimer&) = delete;
};

}  // namespace tessar
