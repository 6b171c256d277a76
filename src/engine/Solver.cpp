// Construction: the engine copies the values of its options once, so later
// changes to an option do not affect an existing engine.
#include "engine/Solver.h"

#include "options/OptionTable.h"

namespace cdcl {

namespace {

// Words of the arena reserved at construction (grown from 0 by the arena
// rule until it exceeds 2^20 - 1 words: 1,114,192 words).
constexpr uint32_t initialArenaWords = 1048576;

}  // namespace

Solver::Solver()
    : ccminMode(options::ccminMode()),
      phaseSaving(options::phaseSaving()),
      minLBDFrozenClause(options::minLBDFrozenClause()),
      minSizeMinimizingClause(options::minSizeMinimizingClause()),
      minLBDMinimizingClause(options::minLBDMinimizingClause()),
      restartFactor(options::restartFactor()),
      blockFactor(options::blockFactor()),
      firstReduceDB(options::firstReduceDB()),
      incReduceDB(options::incReduceDB()),
      specialIncReduceDB(options::specialIncReduceDB()),
      variableDecay(options::variableDecay()),
      maxVariableDecay(options::maxVariableDecay()),
      clauseDecay(options::clauseDecay()),
      randomFrequency(options::randomFrequency()),
      randomSeed(options::randomSeed()),
      randomInitialActivity(options::randomInitialActivity()),
      garbageFraction(options::garbageFraction()),
      reduceInterval(options::firstReduceDB()) {
  arena.reserveWords(initialArenaWords);
  lbdQueue.initialise(options::lbdQueueSize());
  trailQueue.initialise(options::trailQueueSize());
}

Solver::~Solver() = default;

Clone* Solver::clone() const {
  Solver* copy = new Solver(*this);
  copy->trail.reserve(variableCount());  // a copy holds only the trail's size
  return copy;
}

}  // namespace cdcl
