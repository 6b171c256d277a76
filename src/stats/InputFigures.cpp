// The statistics lines at the start of a run: the input as read and what
// the preprocessor made of it. They come from the normal path only.
#include "asp/AspSolver.h"
#include "maxsat/MaxSatSolver.h"
#include "pb/PseudoBooleanSolver.h"
#include "stats/LineText.h"
#include "stats/ProcessReadings.h"
#include "stats/Statistics.h"

namespace tessar {

namespace {

// Input clauses still alive. The list's length would not do, since a removed clause keeps its
// entry there until the list is compacted.
int64_t liveClauseCount(const cdcl::Solver& engine) {
  int64_t live = 0;
  for (cdcl::ClauseRef ref : engine.inputClauses())
    if (engine.clauseAt(ref).isLive()) live++;
  return live;
}

}  // namespace

void Statistics::parsed() {
  readEnd.set(processorSeconds());
  // A cross-cast to the front-end side of the same solver object; as a reference cast it throws
  // rather than yielding null.
  const SatSolver& front = dynamic_cast<const SatSolver&>(*engine);
  LineText line;
  // Clauses are those the engine keeps; units were assigned instead.
  line.text("c stats input");
  line.key("variables").integer(front.numberOfInputVariables());
  line.key("clauses").integer(liveClauseCount(*engine));
  // At level 0 the trail holds only root-level literals. Above it the trail would include
  // decisions, so 0 is printed instead.
  line.key("units").integer(engine->decisionLevel() == 0 ? engine->trailSize() : 0);
  if (mode == Mode::pbs) {
    // Cannot fail: start() chose this mode because the same cast succeeded on the same object.
    const auto& pb = dynamic_cast<const PseudoBooleanSolver&>(front);
    line.key("constraints").integer(pb.constraintCount());
  } else if (mode == Mode::maxsat) {
    line.key("soft").integer(maxsat->softLiteralCount());
    line.key("weight").integer(maxsat->totalSoftWeight());
  } else if (mode == Mode::asp) {
    line.key("rules").integer(rulesRead);
    line.key("named-atoms").integer(dynamic_cast<const AspSolver&>(front).namedAtomCount());
  }
  line.lineEnd().printAndFlush();

  LineText time;
  time.text("c stats read").key("seconds").fixed(readEnd.get() - readStart, 3);
  time.lineEnd().printAndFlush();
}

void Statistics::preprocessingStarts() {
  preprocessStart.set(processorSeconds());
  // Kept for preprocessed(), which subtracts its own count from this one.
  liveClausesBefore = liveClauseCount(*engine);
}

void Statistics::preprocessed() {
  const double now = processorSeconds();
  // One reading ends preprocessing and begins the search, so no time falls between the two phases.
  searchStart.set(now);
  const auto& simp = dynamic_cast<const cdcl::SimpSolver&>(*engine);
  int64_t eliminated = 0;
  for (int v = 0; v < simp.variableCount(); v++)
    if (simp.isEliminated(v)) eliminated++;
  LineText line;
  line.text("c stats preprocess");
  line.key("eliminated").integer(eliminated);
  // A net figure from two live counts: 1000 before and 640 after print 360.
  line.key("clauses-removed").integer(liveClausesBefore - liveClauseCount(*engine));
  line.key("seconds").fixed(now - preprocessStart.get(), 3);
  line.lineEnd().printAndFlush();
}

}  // namespace tessar
