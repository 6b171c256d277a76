// The conflict-driven clause-learning engine.
//
// cdcl::Clone <- cdcl::Solver <- cdcl::SimpSolver <- tessar::SatSolver <- ...
//
// The engine owns the clause arena, the three watch families, the trail and
// every per-variable table. Front ends take part in the search through three
// operations the search loop calls at fixed points (propagateExtra after
// clause propagation, onBacktrack after every backjump, simplifyAtRoot at
// level 0) and through three hooks of conflict analysis and final-conflict
// extraction (explainLiteral, explainConflict, explainFinal). A front-end
// propagator reports a conflict of its own constraints by returning
// frontEndConflict and then answers explainConflict for it.
//
// The implementation is split by concern; member groups below name the file
// that implements them.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/BoundedQueue.h"
#include "engine/Clause.h"
#include "engine/IndexedHeap.h"
#include "engine/Types.h"
#include "engine/Vector.h"
#include "engine/Watches.h"

namespace cdcl {

class Clone {
 public:
  virtual ~Clone() = default;
  virtual Clone* clone() const = 0;
};

struct ReasonAndLevel {
  ClauseRef reason;
  int32_t level;
};

// Result of analyzeConflict besides the learnt clause itself.
// The values of ccminMode: how the learnt clause is minimised.
enum MinimisationMode : int { noMinimisation = 0, localMinimisation = 1, recursiveMinimisation = 2 };

struct AnalysisResult {
  int backjumpLevel;
  uint32_t lbd;
  int nonSelectorCount;
};

// The interrupt request: written by a signal handler, polled by the search.
// Lock-free so that the store is async-signal-safe and the load is re-read.
class InterruptFlag {
 public:
  InterruptFlag() = default;
  InterruptFlag(const InterruptFlag& other) : flag(other.flag.load()) {}
  void set() { flag.store(true, std::memory_order_relaxed); }
  void clear() { flag.store(false, std::memory_order_relaxed); }
  bool isSet() const { return flag.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> flag{false};
  static_assert(std::atomic<bool>::is_always_lock_free, "interrupt flag must be lock-free");
};

// The decision order: higher activity first.
struct ActivityOrder {
  const Vector<double>& activity;
  bool operator()(Variable a, Variable b) const { return activity[a] > activity[b]; }
};

class Solver : public Clone {
 public:
  Solver();
  Solver(const Solver& other) = default;
  Solver& operator=(const Solver&) = delete;
  ~Solver() override;
  Clone* clone() const override;

  // ---- Virtual operations and hooks ---------------------------------------
  virtual Variable createVariable(bool polarity, bool decision);   // Assignment.cpp
  virtual bool addClauseVector(Vector<Literal>& literals);         // Assignment.cpp
  virtual void collectGarbage();                                   // ClauseDatabase.cpp
  virtual void onLearntClauseUsed(Clause&, ClauseRef) {}
  virtual bool isRootLevelInconsistent() { return false; }
  virtual void onRootLevel() {}
  // Called for every clause the search learns (units too).
  virtual void onUnitLearnt(Literal) {}
  virtual void onClauseLearnt(Clause&) {}
  virtual bool shouldStopAtConflict() { return false; }
  virtual bool keepReduceInterval() { return false; }
  // Called when the conflict count reaches progressMark (progress reports).
  virtual void onProgressMark() {}
  virtual TruthValue solveInternal(bool doSimplify, bool turnOff);  // Assumptions.cpp
  virtual void reduceLearnts();                                     // ClauseDatabase.cpp
  virtual void relocateReferences(ClauseArena& target);             // ClauseDatabase.cpp
  // Analysis hooks (Analysis.cpp, Assumptions.cpp). A hook that returns
  // true (false for explainFinal's default) has done the step itself.
  // explainLiteral is asked only about literals without a clause reason: a
  // front end explains the literals it implied itself, which it enqueues
  // with noClause.
  virtual bool explainLiteral(Literal p, Vector<Literal>& learnt, Vector<Literal>& selectors,
                              int& pathCount);
  virtual bool explainFinal(Literal p, Vector<Literal>& finalConflict);
  virtual bool explainConflict(Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount);

  // Front-end operations called by the search loop. SatSolver's overrides
  // serve both these hooks and its AbstractSolver interface.
  virtual ClauseRef propagateExtra() { return noClause; }
  virtual void onBacktrack() {}
  virtual bool simplifyAtRoot() { return simplifyRoot(); }

  // ---- Assignment and trail (Assignment.cpp) --------------------------------
  void markDecisionVariable(Variable v, bool flag);
  int variableCount() const { return values.size(); }
  int decisionLevel() const { return trailLimits.size(); }
  TruthValue valueOf(Variable v) const { return values[v]; }
  TruthValue valueOfLiteral(Literal l) const { return TruthValue(values[variableOf(l)] ^ (l & 1)); }
  bool isTrue(Literal l) const { return valueOfLiteral(l) == valueTrue; }
  bool isFalse(Literal l) const { return valueOfLiteral(l) == valueFalse; }
  bool isUnassigned(Literal l) const { return isUndefined(values[variableOf(l)]); }
  int levelOf(Variable v) const { return reasonAndLevel[v].level; }
  ClauseRef reasonOf(Variable v) const { return reasonAndLevel[v].reason; }
  void enqueue(Literal l, ClauseRef reason = noClause) {
    Variable v = variableOf(l);
    values[v] = TruthValue(l & 1);
    literalValues[l] = valueTrue;
    literalValues[negate(l)] = valueFalse;
    reasonAndLevel[v] = ReasonAndLevel{reason, decisionLevel()};
    trail.push(l);
  }
  void openDecisionLevel();
  void backtrackTo(int level);
  void setIncrementalMode() { incrementalMode = 1; }
  bool isSelector(Variable v) const { return incrementalMode && v > selectorThreshold; }
  double randomDraw();
  int randomIndex(int n) {
    int i = int(randomDraw() * n);
    return i < n ? i : n - 1;  // a draw rounded up to 1.0 must not index past the end
  }

  // ---- Clause attachment (Watches.cpp) ------------------------------------
  // Input clauses arrive faster than watch lists grow one entry at a time:
  // addClauseVector only stores them, and attachPendingClauses watches the
  // stored but unwatched ones in one pass, in arrival order, before the
  // watch lists are next read or changed (propagation, any other watching
  // or unwatching, compaction, changes to the input clause list). The lists
  // are then exactly as attaching each clause on arrival leaves them.
  void attachPendingClauses() {
    if (attachedInputCount < clauses.size()) attachInBulk();
  }
  void watchClause(ClauseRef ref);
  void unwatchClause(ClauseRef ref, bool strict);
  void watchClauseSingle(ClauseRef ref);
  void unwatchClauseSingle(ClauseRef ref, bool strict);

  void addWatches(const Clause& c, ClauseRef ref);
  // BulkAttach.cpp: attachCounted takes the clauses [first, end) of a large
  // batch, range by range where it can and otherwise by attachStraight
  // (counting into the zeroed tables given); false, having watched none,
  // where its slots would not fit.
  void attachInBulk();
  bool attachCounted(int first, int end);
  bool attachStraight(int first, int end, uint32_t* longCounts, uint32_t* binaryCounts);
  // Purges and trims every watch list and gives the freed pages back;
  // compaction calls it first, so that the room given back can hold the
  // compacted clauses.
  void trimWatchLists();

  // ---- Propagation (Propagation.cpp) --------------------------------------
  ClauseRef propagate();

  // ---- Conflict analysis (Analysis.cpp) -----------------------------------
  // The learnt clause: the negated first unique implication point first,
  // then the lower-level literals, then the selectors; minimised by
  // ccminMode, then with two-literal clauses; the highest-level literal
  // after it is moved to position 1 and gives the backjump level.
  AnalysisResult analyzeConflict(ClauseRef conflict, Vector<Literal>& learnt, Vector<Literal>& selectors);
  void resolveToFirstUip(ClauseRef conflict, Vector<Literal>& learnt, Vector<Literal>& selectors);
  void minimizeRecursively(Vector<Literal>& learnt);  // drops literals implied by the others
  void minimizeLocally(Vector<Literal>& learnt);      // drops literals whose reason is all marked
  int placeBackjumpLiteral(Vector<Literal>& learnt);
  uint32_t computeLbd(const Literal* literals, int count);
  void bumpVariable(Variable v);
  void bumpClause(Clause& c);
  bool isRedundant(Literal p, uint32_t levelSignature);
  void minimizeWithBinaryClauses(Vector<Literal>& learnt);
  // Marks of the variables analysis has met; the front ends' explanations
  // set them too. Inline: they sit in the analysis hot loop.
  bool isMarkedForAnalysis(Variable v) const { return analysisMark[v] != 0; }
  void markForAnalysis(Variable v) { analysisMark[v] = 1; }
  void clearAnalysisMark(Variable v) { analysisMark[v] = 0; }
  // The per-literal step of analysis for one literal of a reason: used by
  // the front ends' explanations too.
  void analyzeReasonLiteral(Literal q, Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount);

  // ---- Search (Search.cpp) ------------------------------------------------
  TruthValue frontEndSearch();
  Literal chooseDecisionLiteral();
  double estimateProgress();

  // ---- Clause database (ClauseDatabase.cpp) -------------------------------
  bool simplifyRoot();
  void dropSatisfiedClauses(Vector<ClauseRef>& list);
  void deleteClause(ClauseRef ref, bool singleWatched);
  bool isLocked(const Clause& c) const;
  void compactIfWasteful();
  void rebuildDecisionHeap();
  // The process ends next: the clause and watch pages go back now, on a few
  // threads, not in its teardown on one. Nothing may be read afterwards.
  void discardStorageBeforeExit();

  // ---- Assumptions, final conflict, budgets (Assumptions.cpp) -------------
  void extractFinalConflict(Literal p, Vector<Literal>& out);
  void setConflictBudget(int64_t n) { conflictBudget = int64_t(conflicts) + n; }
  void setPropagationBudget(int64_t n) { propagationBudget = int64_t(propagations) + n; }
  void clearBudgets() {
    conflictBudget = -1;
    propagationBudget = -1;
  }
  bool budgetReached() const {
    return (conflictBudget >= 0 && int64_t(conflicts) >= conflictBudget) ||
           (propagationBudget >= 0 && int64_t(propagations) >= propagationBudget);
  }
  void requestInterrupt() { interruptRequested.set(); }
  // A probe solve (a nested solve such as core minimisation) starts the
  // restart rule's global LBD average afresh, so that the run so far does
  // not steer its restarts; afterwards its conflicts are added to the totals.
  template <class Solve>
  TruthValue solveWithFreshRestartAverages(Solve solve) {
    const float savedLbdSum = lbdSum;
    const uint64_t savedConflictCount = restartConflictCount;
    lbdSum = 0;
    restartConflictCount = 0;
    TruthValue result = solve();
    lbdSum += savedLbdSum;
    restartConflictCount += savedConflictCount;
    return result;
  }
  // Sets the assumptions aside while a nested solve uses its own (the
  // buffers are moved, not copied), and puts them back.
  void parkAssumptions(Vector<Literal>& store) { assumptions.moveTo(store); }
  void restoreAssumptions(Vector<Literal>& store) { store.moveTo(assumptions); }

  // ---- Consistency checks for assertions and tests (Invariants.cpp) -------
  bool trailIsConsistent() const;
  bool watchesAreConsistent() const;
  bool propagationIsComplete() const;  // at a propagation fixpoint only
  bool finalConflictNegatesAssumptions() const;

  // ---- Read-only views for the statistics and embedding callers ---------
  uint64_t conflictCount() const { return conflicts; }
  uint64_t decisionCount() const { return decisions; }
  uint64_t propagationCount() const { return propagations; }
  uint64_t restartCount() const { return restarts; }
  int learntClauseCount() const { return learntClauses.size(); }
  int trailSize() const { return trail.size(); }
  const Vector<ClauseRef>& inputClauses() const { return clauses; }
  const Clause& clauseAt(ClauseRef ref) const { return arena[ref]; }
  // The last model found, by variable (empty before the first).
  const Vector<TruthValue>& lastModel() const { return model; }
  bool interruptIsRequested() const { return interruptRequested.isSet(); }
  // onProgressMark is called when the conflict count reaches `conflictCount`.
  void setProgressMark(uint64_t conflictCount) { progressMark = conflictCount; }
  // The restart rule's factor, for drivers that tune it before solving.
  void setRestartFactor(double factor) { restartFactor = factor; }

  // Data members: protected where the layers above read or change them (the
  // preprocessor, the drivers, and the front ends' propagators, whose hot
  // loops read the trail and the values directly), private where only the
  // engine does.
 private:
  friend struct SolverTestAccess;  // unit tests read and set this state

  // ---- Parameters copied from the options at construction -----------------
  int ccminMode;
  int phaseSaving;
  int minLBDFrozenClause;
  int minSizeMinimizingClause;
  int minLBDMinimizingClause;
  double restartFactor;
  double blockFactor;
  int firstReduceDB;
  int incReduceDB;
  int specialIncReduceDB;
  double variableDecay;
  double maxVariableDecay;
  double clauseDecay;
  double randomFrequency;
  double randomSeed;
  bool randomInitialActivity;
  double garbageFraction;

 protected:
  // ---- Clause storage -----------------------------------------------------
  ClauseArena arena;
  WatchFamily longWatches;                 // clauses of three or more literals
  Vector<ClauseRef> clauses;               // input clauses
  Vector<ClauseRef> learntClauses;
  int32_t attachedInputCount = 0;          // clauses[0, attachedInputCount) are watched

 private:
  WatchFamily binaryWatches;               // two-literal clauses
  WatchFamily singleWatches;               // single-watched clauses (incremental mode)
  Vector<ClauseRef> singleWatchedClauses;  // empty in this program

 protected:
  // ---- Per-variable tables ------------------------------------------------
  Vector<TruthValue> values;
  // The same by literal, valueUndefined for both literals of an unassigned
  // variable: propagation reads a literal's value with one load.
  Vector<TruthValue> literalValues;
  Vector<ReasonAndLevel> reasonAndLevel;
  Vector<uint8_t> savedPhase;  // the sign of the last value (1 = negative)

 private:
  Vector<uint8_t> isDecisionVariable;
  Vector<double> variableActivity;
  Vector<uint8_t> analysisMark;
  Vector<uint32_t> levelStamp;  // by decision level; by variable in binary minimisation
  IndexedHeap decisionHeap;  // ordered by decisionOrder()
  ActivityOrder decisionOrder() const { return ActivityOrder{variableActivity}; }

 protected:
  // ---- Trail --------------------------------------------------------------
  Vector<Literal> trail;
  Vector<int32_t> trailLimits;
  int32_t propagationHead = 0;
  bool consistent = true;

 private:
  // ---- Search state -------------------------------------------------------
  BoundedQueue lbdQueue;
  BoundedQueue trailQueue;
  float lbdSum = 0;
  uint64_t restartConflictCount = 0;
  int32_t reduceInterval;
  uint64_t reduceRound = 1;
  bool randomPolarity = false;
  double variableIncrement = 1.0;
  double clauseIncrement = 1.0;
  uint32_t currentStamp = 0;
  double progressEstimate = 0;
  uint64_t progressMark = UINT64_MAX;

  // ---- Analysis scratch ---------------------------------------------------
  Vector<Literal> lastLevelLiterals;
  Vector<Literal> redundancyStack;
  Vector<Literal> toClear;

 protected:
  // ---- Clause database state ----------------------------------------------
  bool removeSatisfiedInputs = true;

 private:
  int32_t lastSimplifyTrailSize = -1;
  int64_t rootSimplifyBudget = 0;

 protected:
  // ---- Incremental solving ------------------------------------------------
  int32_t selectorThreshold = INT32_MAX;
  Vector<Literal> assumptions;
  Vector<Literal> finalConflict;
  Vector<TruthValue> model;
  Vector<Literal> scratchClause;  // readers pass clauses in through this
  int64_t conflictBudget = -1;
  int64_t propagationBudget = -1;
  // A reached budget ends the search at once rather than at the end of its
  // restart period, which under rare restarts may come many times later.
  bool budgetEndsPeriod = false;
  InterruptFlag interruptRequested;

 private:
  int32_t incrementalMode = 0;

 protected:
  // ---- Counters -----------------------------------------------------------
  uint64_t propagations = 0;
  uint64_t conflicts = 0;
  uint64_t solveCalls = 0;

 private:
  uint64_t decisionVariableCount = 0;
  uint64_t inputLiteralCount = 0;
  uint64_t learntLiteralCount = 0;
  uint64_t restarts = 0;
  uint64_t decisions = 0;
  uint64_t randomDecisions = 0;
  uint64_t blockedRestarts = 0;
  uint64_t distinctBlockedRestarts = 0;
  uint64_t lastBlockedRestart = 0;
  uint64_t unitLearnts = 0;
  uint64_t lbd2Learnts = 0;
  uint64_t binaryLearnts = 0;
  uint64_t inputClausesUsed = 0;
  uint64_t literalsBeforeMinimisation = 0;
  uint64_t literalsAfterMinimisation = 0;
  uint64_t binaryMinimisations = 0;
  uint64_t reductions = 0;
  uint64_t removedLearnts = 0;
};

}  // namespace cdcl
