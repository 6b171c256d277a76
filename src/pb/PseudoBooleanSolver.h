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
  // the engine inconsistent (the consistency flag is then cleared). Called
  // at decision level 0 only. A literal may occur more than once; repeats
  // are merged before anything is stored. A weighted constraint whose
  // coefficient sum after saturation and division does not fit in 32 bits
  // is an input error ("PARSE ERROR! ...", status 3).
  bool addAtLeast(CardinalityConstraint& c);
  bool addExactly(CardinalityConstraint& c);
  bool addWeighted(WeightedConstraint& w);
  bool addEquality(WeightedConstraint& w);
  // The common body of the weighted operations, on 64-bit terms.
  bool addWeightedTerms(Vector<WeightedTerm>& terms, int64_t bound);
  void storeCardinality(CardinalityConstraint& c);
  void storeWeighted(WeightedConstraint& w);
  // Freezes every variable of a stored record, so that elimination never
  // removes a variable a record still reads.
  void freezeRecordVariables();

  // ---- Propagation (Propagation.cpp) --------------------------------------
  ClauseRef propagateLiteral(Literal a);
  // Marks the variables of the trail before pbHead as processed; called when
  // the first record is stored, since without records no mark is written.
  void markProcessedLiterals();
  // At a propagation fixpoint: the counters agree with the assignment
  // (RecordInvariants.cpp; for assertions and tests).
  bool recordsAreConsistent() const;
  // The stored records, for the statistics lines.
  int constraintCount() const { return cardinalityConstraints.size() + weightedConstraints.size(); }
  // Records are only ever added, so without one every occurrence list and
  // every reason entry is empty.
  bool hasRecords() const { return !cardinalityConstraints.empty() || !weightedConstraints.empty(); }

 protected:
  // The literal a front-end conflict is explained from; the ASP layer's
  // unfounded-set conflicts set it too.
  Literal conflictLiteral = cdcl::undefinedLiteral;

 private:
  friend struct PseudoBooleanTestAccess;  // unit tests read and set this state

  Vector<CardinalityConstraint*> cardinalityConstraints;
  cdcl::ListTable<CardinalityConstraint*> cardinalityOccurrences;  // by literal code
  Vector<WeightedConstraint*> weightedConstraints;
  cdcl::ListTable<WeightedConstraint*> weightedOccurrences;  // by literal code
  cdcl::ListTable<int32_t> weightedPositions;               // parallel to weightedOccurrences
  Vector<CardinalityConstraint*> cardinalityReason;         // by variable
  Vector<WeightedConstraint*> weightedReason;               // by variable
  Vector<int32_t> reasonLength;                             // by variable
  Vector<Variable> pbImplied;
  Vector<uint8_t> pbProcessed;  // by variable; written once a record exists
  int32_t pbHead = 0;
  CardinalityConstraint* conflictCardinality = nullptr;
  WeightedConstraint* conflictWeighted = nullptr;
  // By literal code, -1 outside the add operations: where a literal already
  // stands in the constraint being added, so that repeats are merged.
  Vector<int32_t> termPosition;
};

}  // namespace tessar
