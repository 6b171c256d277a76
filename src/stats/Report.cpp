// The progress rows and the summary of the statistics. The summary is built
// from the shared figures only and written with write(2) when it comes from
// a signal handler, so that path stays async-signal-safe.
#include "stats/LineText.h"
#include "stats/ProcessReadings.h"
#include "stats/Statistics.h"

namespace tessar {

namespace {

// The guard also covers figures taken before anything was counted, such as core sizes with no core
// yet, which come out as 0.
double ratio(double amount, double per) { return per > 0 ? amount / per : 0; }

// An upper bound of INT64_MAX means no model yet.
LineText& bound(LineText& line, int64_t value) { return value == INT64_MAX ? line.text("-") : line.integer(value); }

// The progress table: the search columns, then those of the mode.
struct Column {
  const char* title;
  // Includes the gap to the previous column, as nothing else separates the cells. A field that
  // fills its width touches its neighbour.
  int width;
};
// The order here must match the order of the next() calls in appendRow, which fill the cells by
// position; a column added to a table needs its value added there too.
constexpr Column searchColumns[] = {{"seconds", 9},  {"conflicts", 11}, {"decisions", 11},
                                    {"props/s", 11}, {"restarts", 9},   {"learnts", 9}};
constexpr Column maxsatColumns[] = {{"stratum", 11}, {"lower", 11},   {"upper", 11}, {"cores", 7},
                                    {"core-in", 8},  {"core-out", 9}, {"min-s", 8},  {"trim-s", 8}};
constexpr Column aspColumns[] = {{"unfounded", 11}};
constexpr Column pbsColumns[] = {{"pb-implied", 11}};

// Walks a table's columns: each next() aligns the following field.
class Cells {
 public:
  // The table's length is not kept, so the caller must not call next() more often than the table
  // has entries.
  Cells(LineText& target, const Column* columns) : line(target), column(columns) {}
  // Sets the width and steps on to the next column; the field appended right after the call takes
  // up that width.
  LineText& next() { return line.alignRight((column++)->width); }

 private:
  LineText& line;
  const Column* column;
};

// Uses the same widths as Cells, which is what keeps titles above their values. The array
// reference carries the length, so the loop needs no end marker.
template <size_t n>
void appendTitles(LineText& line, const Column (&columns)[n]) {
  for (const Column& c : columns) line.alignRight(c.width).text(c.title);
}

}  // namespace

// Tests the same modes as appendRow, so header and rows have the same columns.
void Statistics::appendRowHeader(LineText& line) const {
  line.text("c stats");
  appendTitles(line, searchColumns);
  if (mode == Mode::maxsat) appendTitles(line, maxsatColumns);
  if (mode == Mode::asp) appendTitles(line, aspColumns);
  if (mode == Mode::pbs) appendTitles(line, pbsColumns);
  line.lineEnd();
}

void Statistics::appendRow(LineText& line, double now) const {
  line.text("c stats");
  Cells search(line, searchColumns);
  search.next().fixed(now, 2);
  search.next().unsignedInteger(conflicts.get());
  search.next().unsignedInteger(decisions.get());
  // An average over the whole search so far, not over the time since the previous row.
  search.next().fixed(ratio(double(propagations.get()), now - searchStart.get()), 0);
  search.next().unsignedInteger(restarts.get());
  search.next().unsignedInteger(learnts.get());
  if (mode == Mode::maxsat) {
    // Divisor of both mean core sizes below: 120 literals found in 8 cores print as 15.0.
    const double coreCount = double(cores.get());
    Cells maxsatCells(line, maxsatColumns);
    maxsatCells.next().integer(stratum.get());
    maxsatCells.next().integer(lowerBound.get());
    bound(maxsatCells.next(), upperBound.get());
    maxsatCells.next().unsignedInteger(cores.get());
    maxsatCells.next().fixed(ratio(double(coreLiteralsFound.get()), coreCount), 1);
    maxsatCells.next().fixed(ratio(double(coreLiteralsKept.get()), coreCount), 1);
    // shrinkingSeconds includes the trimming time, so the difference is minimisation alone: 5 s
    // with 2 s of trimming show as 3.00 and 2.00.
    maxsatCells.next().fixed(shrinkingSeconds.get() - trimmingSeconds.get(), 2);
    maxsatCells.next().fixed(trimmingSeconds.get(), 2);
  } else if (mode == Mode::asp) {
    Cells(line, aspColumns).next().unsignedInteger(unfoundedSets.get());
  } else if (mode == Mode::pbs) {
    Cells(line, pbsColumns).next().unsignedInteger(pbImplications.get());
  }
  line.lineEnd();
}

// Runs in a signal handler as well, so it may read only the shared figures and the plain members
// start() set before it raised reportOnSignal, here mode and readStart. Anything added must keep
// to that and must not allocate or lock.
void Statistics::writeSummary(double now, bool interrupted, bool fromSignal) const {
  // Stdio is not async-signal-safe: the signal may have interrupted a print that holds the lock of
  // stdout. The signal path therefore goes straight to write(2).
  const auto emit = [fromSignal](const LineText& line) {
    if (fromSignal)
      line.writeToStandardOutput();
    else
      line.printAndFlush();
  };
  const double searchBegin = searchStart.get();
  // searchStart stays 0 until preprocessed() sets it. A run stopped earlier reports 0 search
  // seconds, and ratio() then makes both rates 0 as well.
  const double searchSeconds = searchBegin > 0 ? now - searchBegin : 0;
  {
    // Each line gets a buffer of its own and is emitted before the next is built, so the lines
    // already finished are out if the process ends midway.
    LineText line;
    line.text("c stats summary ").text(interrupted ? "interrupted" : "finished").lineEnd();
    emit(line);
  }
  {
    LineText line;
    line.text("c stats summary search");
    line.key("conflicts").unsignedInteger(conflicts.get());
    line.key("decisions").unsignedInteger(decisions.get());
    line.key("propagations").unsignedInteger(propagations.get());
    line.key("restarts").unsignedInteger(restarts.get());
    line.key("learnts").unsignedInteger(learnts.get());
    line.key("conflicts/s").fixed(ratio(double(conflicts.get()), searchSeconds), 0);
    line.key("propagations/s").fixed(ratio(double(propagations.get()), searchSeconds), 0);
    emit(line.lineEnd());
  }
  if (mode == Mode::maxsat) {
    const double coreCount = double(cores.get());
    LineText line;
    line.text("c stats summary maxsat");
    line.key("stratum").integer(stratum.get());
    line.key("lower").integer(lowerBound.get());
    // key() returns the line itself, so bound() appends the number or "-" directly after "upper=".
    bound(line.key("upper"), upperBound.get());
    line.key("cores").unsignedInteger(cores.get());
    line.key("core-size-found").fixed(ratio(double(coreLiteralsFound.get()), coreCount), 2);
    line.key("core-size-kept").fixed(ratio(double(coreLiteralsKept.get()), coreCount), 2);
    emit(line.lineEnd());
  } else if (mode == Mode::asp) {
    LineText line;
    line.text("c stats summary asp").key("unfounded-sets").unsignedInteger(unfoundedSets.get());
    emit(line.lineEnd());
  } else if (mode == Mode::pbs) {
    LineText line;
    line.text("c stats summary pbs").key("pb-implied").unsignedInteger(pbImplications.get());
    emit(line.lineEnd());
  }
  {
    LineText line;
    line.text("c stats summary seconds");
    line.key("total").fixed(now, 3);
    // readEnd is 0 until parsed() has run; without the test an interrupt while reading would give
    // a negative time.
    line.key("read").fixed(readEnd.get() > 0 ? readEnd.get() - readStart : 0, 3);
    // Tests the end of the phase, not its start: an interrupt during preprocessing finds
    // preprocessStart set but no end to subtract from, and prints 0.
    line.key("preprocess").fixed(searchBegin > 0 ? searchBegin - preprocessStart.get() : 0, 3);
    line.key("search").fixed(searchSeconds, 3);
    if (mode == Mode::maxsat) {
      // The same split as in the progress row, so minimise and trim do not overlap. Both are parts
      // of the search time, not additions to it.
      line.key("minimise").fixed(shrinkingSeconds.get() - trimmingSeconds.get(), 3);
      line.key("trim").fixed(trimmingSeconds.get(), 3);
    }
    emit(line.lineEnd());
  }
  {
    LineText line;
    // Read at this moment rather than copied at progress points, so unlike the counters it does
    // not lag behind in a signal handler.
    line.text("c stats summary memory").key("peak-mb").fixed(peakResidentMegabytes(), 1);
    emit(line.lineEnd());
  }
}

}  // namespace tessar
