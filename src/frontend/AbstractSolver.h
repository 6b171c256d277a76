// The interface through which the entry point drives every input mode.
//
// Front ends form one chain, each extending the one before:
//   SatSolver            DIMACS CNF; the engine with its preprocessor
//   PseudoBooleanSolver  + cardinality and weighted constraints, OPB input
//   MaxSatSolver         + soft literals and the core-guided optimiser
//   AspSolver            + program completion and unfounded sets
// Each object is engine, preprocessor and front end at once; exactly one
// exists per process and it ends the process through exit().
//
// Extension points used by the layers above SatSolver:
//   propagateExtra  after clause propagation found no conflict; may assign
//                   literals; returns a conflicting clause, noClause, or
//                   frontEndConflict for a conflict of its own constraints
//   onBacktrack     after every backjump, restart and solve preparation
//   simplifyAtRoot  at decision level 0 between search steps
//   explainLiteral / explainConflict / explainFinal (engine hooks)
//                   expand a literal implied by, or a conflict of, a
//                   front-end constraint during conflict analysis and
//                   final-conflict extraction
#pragma once

#include <zlib.h>

#include <cstdint>

#include "engine/Types.h"

namespace tessar {

using cdcl::ClauseRef;
using cdcl::Literal;
using cdcl::TruthValue;
using cdcl::Variable;

class AbstractSolver {
 public:
  virtual ~AbstractSolver() = default;
  // Called from the signal handler: only async-signal-safe work.
  virtual void interrupt() = 0;
  [[noreturn]] virtual void exit(int status) = 0;
  virtual void parse(gzFile input) = 0;
  virtual bool simplifyAtRoot() = 0;
  virtual bool eliminate(bool turnOff) = 0;
  virtual bool isConsistent() = 0;
  virtual TruthValue solveOnce() = 0;
  virtual TruthValue solve(int wanted) = 0;
  virtual void addVariable() = 0;
  virtual ClauseRef propagateExtra() = 0;
  virtual void onBacktrack() = 0;
};

}  // namespace tessar
