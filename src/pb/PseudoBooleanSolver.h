// Pseudo-Boolean front end (mode pbs) and the base of the MaxSAT and ASP
// layers: cardinality and weighted constraints, normalised when added and
// propagated inside the search by counters, with lazy repair on
// backtracking and explanations for conflict analysis.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "frontend/SatSolver.h"
#include "pb/Constraints.h"

namespace tessar {

class PseudoBooleanSolver : public SatSolver {
 public:
  PseudoBooleanSolver();
  ~PseudoBooleanSolver() override;

  // ---- Front-end operations -----------------------------------------------
  void parse(gzFile input) override;  // OpbReader.cpp
  bool eliminate(bool turnOff) override;  // freezes record variables first
  void addVariable() override;
  ClauseRef propagateExtra() override;  // Propagation.cpp
  void onBacktrack() override;          // Propagation.cpp

  // ---- Explanations (Explanation.cpp) -------------------------------------
  bool explainLiteral(Literal p, Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) override;
  bool explainFinal(Literal p, Vector<Literal>& finalConflict) override;
  bool explainConflict(Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) override;

  // ---- Adding constraints (Normalisation.cpp) -----------------------------
  // Each consumes its record and returns false when the constraint makes
  // the engine inconsistent (the consistency flag is then cleared).
  bool addAtLeast(CardinalityConstraint& c);
  bool addExactly(CardinalityConstraint& c);
  bool addWeighted(WeightedConstraint& w);
  bool addEquality(WeightedConstraint& w);
  void storeCardinality(CardinalityConstraint& c);
  void storeWeighted(WeightedConstraint& w);
  // Freezes every variable of a stored record, so that elimination never
  // removes a variable a record still reads.
  void freezeRecordVariables();

  // ---- Propagation (Propagation.cpp) --------------------------------------
  ClauseRef propagateLiteral(Literal a);

  Vector<CardinalityConstraint*> cardinalityConstraints;
  Vector<Vector<CardinalityConstraint*>> cardinalityOccurrences;  // by literal code
  Vector<WeightedConstraint*> weightedConstraints;
  Vector<Vector<WeightedConstraint*>> weightedOccurrences;  // by literal code
  Vector<Vector<int32_t>> weightedPositions;               // parallel to weightedOccurrences
  Vector<CardinalityConstraint*> cardinalityReason;         // by variable
  Vector<WeightedConstraint*> weightedReason;               // by variable
  Vector<int32_t> reasonLength;                             // by variable
  Vector<Variable> pbImplied;
  Vector<uint8_t> pbProcessed;  // by variable
  int32_t pbHead = 0;
  CardinalityConstraint* conflictCardinality = nullptr;
  WeightedConstraint* conflictWeighted = nullptr;
  Literal conflictLiteral = cdcl::undefinedLiteral;
};

}  // namespace tessar
