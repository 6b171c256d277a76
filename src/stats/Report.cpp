// The progress rows and the summary of the statistics. The summary is built
// from the shared figures only and written with write(2) when it comes from
// a signal handler, so that path stays async-signal-safe.
#include "stats/LineText.h"
#include "stats/ProcessReadings.h"
#include "stats/Statistics.h"

namespace tessar {

namespace {

double ratio(double amount, double per) { return per > 0 ? amount / per : 0; }

// An upper bound of INT64_MAX means no model yet.
LineText& bound(LineText& line, int64_t value) {
  return value == INT64_MAX ? line.text("-") : line.integer(value);
}

}  // namespace

void Statistics::appendRowHeader(LineText& line) const {
  line.text("c stats")
      .alignRight(9).text("seconds")
      .alignRight(11).text("conflicts")
      .alignRight(11).text("decisions")
      .alignRight(11).text("props/s")
      .alignRight(9).text("restarts")
      .alignRight(9).text("learnts");
  if (mode == Mode::maxsat) {
    line.alignRight(11).text("stratum")
        .alignRight(11).text("lower")
        .alignRight(11).text("upper")
        .alignRight(7).text("cores")
        .alignRight(8).text("core-in")
        .alignRight(9).text("core-out")
        .alignRight(8).text("min-s")
        .alignRight(8).text("trim-s");
  } else if (mode == Mode::asp) {
    line.alignRight(11).text("unfounded");
  } else if (mode == Mode::pbs) {
    line.alignRight(11).text("pb-implied");
  }
  line.lineEnd();
}

void Statistics::appendRow(LineText& line, double now) const {
  const double searchSeconds = now - searchStart.get();
  line.text("c stats")
      .alignRight(9).fixed(now, 2)
      .alignRight(11).unsignedInteger(conflicts.get())
      .alignRight(11).unsignedInteger(decisions.get())
      .alignRight(11).fixed(ratio(double(propagations.get()), searchSeconds), 0)
      .alignRight(9).unsignedInteger(restarts.get())
      .alignRight(9).unsignedInteger(learnts.get());
  if (mode == Mode::maxsat) {
    const double coreCount = double(cores.get());
    line.alignRight(11).integer(stratum.get()).alignRight(11).integer(lowerBound.get()).alignRight(11);
    bound(line, upperBound.get())
        .alignRight(7).unsignedInteger(cores.get())
        .alignRight(8).fixed(ratio(double(coreLiteralsFound.get()), coreCount), 1)
        .alignRight(9).fixed(ratio(double(coreLiteralsKept.get()), coreCount), 1)
        .alignRight(8).fixed(shrinkingSeconds.get() - trimmingSeconds.get(), 2)
        .alignRight(8).fixed(trimmingSeconds.get(), 2);
  } else if (mode == Mode::asp) {
    line.alignRight(11).unsignedInteger(unfoundedSets.get());
  } else if (mode == Mode::pbs) {
    line.alignRight(11).unsignedInteger(pbImplications.get());
  }
  line.lineEnd();
}

void Statistics::writeSummary(double now, bool interrupted, bool fromSignal) const {
  const auto emit = [fromSignal](const LineText& line) {
    if (fromSignal)
      line.writeToStandardOutput();
    else
      line.printAndFlush();
  };
  const double searchBegin = searchStart.get();
  const double searchSeconds = searchBegin > 0 ? now - searchBegin : 0;
  {
    LineText line;
    line.text("c stats summary ").text(interrupted ? "interrupted" : "finished").lineEnd();
    emit(line);
  }
  {
    LineText line;
    line.text("c stats summary search conflicts=").unsignedInteger(conflicts.get())
        .text(" decisions=").unsignedInteger(decisions.get())
        .text(" propagations=").unsignedInteger(propagations.get())
        .text(" restarts=").unsignedInteger(restarts.get())
        .text(" learnts=").unsignedInteger(learnts.get())
        .text(" conflicts/s=").fixed(ratio(double(conflicts.get()), searchSeconds), 0)
        .text(" propagations/s=").fixed(ratio(double(propagations.get()), searchSeconds), 0)
        .lineEnd();
    emit(line);
  }
  if (mode == Mode::maxsat) {
    const double coreCount = double(cores.get());
    LineText line;
    line.text("c stats summary maxsat stratum=").integer(stratum.get())
        .text(" lower=").integer(lowerBound.get())
        .text(" upper=");
    bound(line, upperBound.get())
        .text(" cores=").unsignedInteger(cores.get())
        .text(" core-size-found=").fixed(ratio(double(coreLiteralsFound.get()), coreCount), 2)
        .text(" core-size-kept=").fixed(ratio(double(coreLiteralsKept.get()), coreCount), 2)
        .lineEnd();
    emit(line);
  } else if (mode == Mode::asp) {
    LineText line;
    line.text("c stats summary asp unfounded-sets=").unsignedInteger(unfoundedSets.get()).lineEnd();
    emit(line);
  } else if (mode == Mode::pbs) {
    LineText line;
    line.text("c stats summary pbs pb-implied=").unsignedInteger(pbImplications.get()).lineEnd();
    emit(line);
  }
  {
    const double readSeconds = readEnd.get() > 0 ? readEnd.get() - readStart : 0;
    const double preprocessSeconds = searchBegin > 0 ? searchBegin - preprocessStart.get() : 0;
    LineText line;
    line.text("c stats summary seconds total=").fixed(now, 3)
        .text(" read=").fixed(readSeconds, 3)
        .text(" preprocess=").fixed(preprocessSeconds, 3)
        .text(" search=").fixed(searchSeconds, 3);
    if (mode == Mode::maxsat)
      line.text(" minimise=").fixed(shrinkingSeconds.get() - trimmingSeconds.get(), 3)
          .text(" trim=").fixed(trimmingSeconds.get(), 3);
    line.lineEnd();
    emit(line);
  }
  {
    LineText line;
    line.text("c stats summary memory peak-mb=").fixed(peakResidentMegabytes(), 1).lineEnd();
    emit(line);
  }
}

}  // namespace tessar
