// The engine extended with a preprocessor: backward subsumption,
// strengthening (self-subsuming resolution), optional asymmetric branching
// and bounded variable elimination, run once at level 0 before search.
// Eliminated variables are completed in every stored model from the
// elimination stack. Front ends freeze the variables whose values they need.
#pragma once

#include <cstdint>

#include "engine/Solver.h"
#include "simp/ClauseQueue.h"
#include "simp/EliminationOrder.h"
#include "simp/OccurrenceLists.h"

namespace cdcl {

class SimpSolver : public Solver {
 public:
  SimpSolver();
  SimpSolver(const SimpSolver& other) = default;
  ~SimpSolver() override;
  Clone* clone() const override;

  Variable createVariable(bool polarity, bool decision) override;
  bool addClauseVector(Vector<Literal>& literals) override;
  void collectGarbage() override;
  void relocateReferences(ClauseArena& target) override;
  TruthValue solveInternal(bool doSimplify, bool turnOff) override;

  // ---- Registration of input clauses (SimpSolver.cpp) ---------------------
  // Until the preprocessor first needs them, input clauses are only stored:
  // registerPendingClauses then builds the occurrence lists, counts, queues
  // and touched flags in one pass over the stored clauses, in exactly the
  // state that registering each clause and variable on arrival gives.
  // Every operation that reads or changes those structures calls it first.
  void registerPendingClauses();

  // ---- Subsumption and strengthening (Subsumption.cpp) --------------------
  void dropClause(ClauseRef ref);
  bool shortenClause(ClauseRef ref, Literal l);
  bool subsumeBackward();
  void queueTouchedClauses();
  bool asymmetricBranchingOn(Variable v);
  bool isImpliedByPropagation(const Vector<Literal>& literals);
  void requeueForElimination(Variable v);
  void purgeRemovedClauses();

  // ---- Elimination and model completion (Elimination.cpp) -----------------
  bool runPreprocessing(bool turnOff);
  bool tryEliminate(Variable v);
  bool resolventLength(ClauseRef p, ClauseRef n, Variable v, int& length);
  bool resolveOn(ClauseRef p, ClauseRef n, Variable v, Vector<Literal>& out);
  void pushEliminatedClause(Variable v, const Clause& c);
  void pushDefaultLiteral(Literal l);
  void completeModel();
  void freezeVariable(Variable v, bool flag);
  bool isFrozen(Variable v) const { return frozenFlags[v] != 0; }
  bool isEliminated(Variable v) const { return eliminatedFlags[v] != 0; }
  EliminationOrder eliminationOrder() const { return EliminationOrder{literalOccurrenceCount}; }

 private:
  friend struct SimpTestAccess;  // unit tests read and set this state

  bool registrationPending = true;
  int32_t growthAllowance;
  int32_t resolventSizeLimit;
  int32_t subsumptionSizeLimit;
  double simplifyGarbageFraction;
  bool useAsymmetricBranching;
  bool useImpliedCheck;
  bool useElimination;
  bool preprocessingActive = true;

  // Records of eliminated variables, read backwards: stored clauses (the
  // eliminated variable's literal first, then the length) and default
  // literals (the literal, then 1).
  Vector<uint32_t> eliminationStack;
  Vector<uint8_t> touched;
  OccurrenceLists occurrences;
  Vector<int32_t> literalOccurrenceCount;
  IndexedHeap eliminationQueue;  // ordered by eliminationOrder()
  ClauseQueue subsumptionQueue;
  Vector<uint8_t> frozenFlags;
  Vector<uint8_t> eliminatedFlags;
  int32_t rootTrailScanned = 0;
  int32_t touchedCount = 0;
  // A one-literal input clause whose literal is overwritten to carry a
  // root-level trail literal through backward subsumption.
  ClauseRef rootUnitProbe = noClause;

  void registerClause(ClauseRef ref, const Literal* literals, int count);
  // Per variable created while registration is pending: how many input
  // clauses were stored before it (its place in the elimination queue's
  // history).
  Vector<int32_t> clausesBeforeVariable;
  // Scratch lists of tryEliminate: the clauses with the positive and with
  // the negative literal of the variable being eliminated.
  Vector<ClauseRef> positiveOccurrences;
  Vector<ClauseRef> negativeOccurrences;
};

}  // namespace cdcl
