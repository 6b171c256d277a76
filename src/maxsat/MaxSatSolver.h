// Weighted partial MaxSAT (mode maxsat, the configured job). Every soft
// clause becomes one soft literal with a 64-bit weight; the stratified
// core-guided driver solves under the open soft literals as assumptions,
// takes each final conflict as a core, raises the lower bound, shrinks the
// core and hands it to the configured core-processing strategy, which
// relaxes it with cardinality constraints or clauses and new soft literals.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <unordered_map>

#include "maxsat/TotalizerNode.h"
#include "pb/PseudoBooleanSolver.h"

namespace tessar {

class InputBuffer;

class MaxSatSolver : public PseudoBooleanSolver {
 public:
  MaxSatSolver();
  ~MaxSatSolver() override;

  // ---- Front-end operations -----------------------------------------------
  void interrupt() override;          // MaxSatDriver.cpp
  void parse(gzFile input) override;  // WcnfReader.cpp
  TruthValue solveOnce() override;    // MaxSatDriver.cpp
  TruthValue solve(int wanted) override;
  void addVariable() override;  // keeps `weights` one entry per variable

  // ---- Reading (WcnfReader.cpp) -------------------------------------------
  void addSoftClause(Vector<Literal>& clause, int64_t weight);
  // The classic format ("p wcnf" or "p cnf" header) and the evaluation
  // format (no header, "h" hard clauses, weight-first soft clauses).
  void readClassicFormat(InputBuffer& in);
  void readEvaluationFormat(InputBuffer& in);
  // Adds a soft clause's weight to the running total of the input; a weight
  // below 0 or a total beyond 64 bits is a parse error.
  void countSoftWeight(int64_t weight);

  // ---- Driver (MaxSatDriver.cpp, CoreShrinking.cpp) -----------------------
  void addToLowerBound(int64_t amount);
  void updateUpperBound();
  void hardenSoftLiterals();
  int64_t nextWeightBelow(int64_t limit);
  // The highest weight below `limit` whose level adds at least
  // levelGainPercent percent to the soft literals assumed at `limit`, or
  // the first one above a weight ten times lighter.
  int64_t coarseLevelBelow(int64_t limit);
  // The highest weight below `limit` at which the soft literals weighing at
  // least that much have at most levelDiversityPercent distinct weights per
  // hundred literals, or the first one above a weight ten times lighter
  // (DiverseLevels.cpp).
  int64_t diverseLevelBelow(int64_t limit);
  // How far apart two weights may be and still be merged into one level.
  static constexpr int64_t kLevelWeightRatio = 10;
  // The smallest weight among the soft literals that a core negates.
  int64_t lightestSoftLiteralOf(const Vector<Literal>& coreLiterals);
  void optimize();
  // Both shrink `core` (negations of soft literals, in final-conflict
  // order) in place.
  void trimCore(Vector<Literal>& core);
  void minimizeCore(Vector<Literal>& core, int64_t weight);
  void processClauseCores();  // ClauseCores.cpp
  // Rewrites groups of soft literals of which at most one can be true into
  // one soft literal each (ExclusiveGroups.cpp).
  void rewriteExclusiveGroups();
  // Drops, keeping the order of the rest, every soft literal for which
  // `settled` (called with the literal and its weight) is true.
  template <class Settled>
  void dropSoftLiterals(Settled settled);
  // Backtrack to level 0 followed by the front-end hook.
  void backtrackToRoot();
  // The model line of the best model, in the notation of the input format.
  void printBestModel();

  // ---- Reporting (MaxSatDriver.cpp) -----------------------------------------
  // The run's output lines: "o BOUND", "c ub COST", "s UNSATISFIABLE", and
  // the optimum with "s OPTIMUM FOUND" and the model. A solver embedded in
  // another program overrides them to stay silent.
  virtual void reportLowerBound(int64_t bound);
  virtual void reportBetterModel(int64_t cost);
  virtual void reportUnsatisfiable();
  virtual void reportOptimum(int64_t optimum);

  // ---- Steps shared by the strategies (CoreRelaxation.cpp) ----------------
  // Lowers the weight of the soft literal whose negation is coreLiteral.
  void lowerCoreWeight(Literal coreLiteral, int64_t w) { weights[cdcl::variableOf(coreLiteral)] -= w; }
  // A fresh variable with the given weights entry, frozen when asked.
  Variable createWeightedVariable(int64_t weight, bool frozen);
  void addSoftLiteral(Literal l) { softLiterals.push(l); }
  // Fills the soft-literal list up to `end` entries with placeholders, to be
  // set by position.
  void reserveSoftLiteralsUpTo(int end) { softLiterals.growTo(end, cdcl::undefinedLiteral); }
  void setSoftLiteral(int position, Literal l) { softLiterals[position] = l; }
  int softLiteralCount() const { return softLiterals.size(); }
  bool addClause(Literal a, Literal b);
  bool addClause(Literal a, Literal b, Literal c);
  // Moves up to `quota` literals from the end of `core` into `inputs` as
  // soft literals (their negations), each losing w of its weight; with
  // `taken`, the core literals themselves are collected too.
  void takeCoreLiterals(Vector<Literal>& core, Vector<Literal>& inputs, int64_t quota, int64_t w,
                        Vector<Literal>* taken = nullptr);
  // Creates k frozen outputs of weight w, ordered by the clauses
  // (not out_{i-1} or out_i) so that the false ones form a prefix, where
  // out_i is y_i, or its negation with `negativeOutputs`; each out_i becomes
  // a soft literal and its negation is appended to `literals`. With
  // `passFirstOutput`, out_0 gets weight 0 and is not soft: it is returned
  // to be passed on to the next chunk.
  Literal addOrderedOutputs(Vector<Literal>& literals, int k, int64_t w, bool negativeOutputs,
                            bool passFirstOutput);

  // ---- Core-processing strategies -----------------------------------------
  // Each relaxes `core` (two or more negated soft literals of weight at
  // least w) after lowerBound was raised by w; most consume it.
  void coreOnePmres(Vector<Literal>& core, int64_t w);  // ChunkedRelaxation.cpp
  void coreKdyn(Vector<Literal>& core, int64_t w);
  void coreOnePmres2(Vector<Literal>& core, int64_t w);
  void coreOne(Vector<Literal>& core, int64_t w);  // OneFamily.cpp
  void coreOne2(Vector<Literal>& core, int64_t w);
  void coreOneNeg(Vector<Literal>& core, int64_t w);
  void coreOneWc(Vector<Literal>& core, int64_t w);
  void coreOneNegWc(Vector<Literal>& core, int64_t w);
  void corePmres(Vector<Literal>& core, int64_t w);  // PmresFamily.cpp
  void corePmresReverse(Vector<Literal>& core, int64_t w);
  void corePmresLog(Vector<Literal>& core, int64_t w);
  void corePmresSplitConj(Vector<Literal>& core, int64_t w);
  void coreOll(Vector<Literal>& core, int64_t w);  // Totalizers.cpp
  // The relaxation of coreOll alone: the core's soft literals have already
  // lost w.
  void relaxOllCore(Vector<Literal>& core, int64_t w);

  // ---- Totalizers of the oll strategy (Totalizers.cpp) --------------------
  // The trees are TotalizerNodes in totalizerNodes, referred to by index.
  // A tree over the literals (a leaf is the literal itself); returns the root.
  int32_t buildTotalizer(const Vector<Literal>& inputs, int from, int to);
  // Gives the node its outputs up to `count` (at most its size).
  void extendTotalizer(int32_t node, int count);
  // Adds w to the soft literal "fewer than `count` inputs true" of the tree
  // rooted at `root`, creating the output when it is first reached.
  void addTotalizerWeight(int32_t root, int count, int64_t w);
  // A core reached the soft literal of coreLiteral: when that is a root
  // output, the next output takes on w (a unit core included).
  void reachTotalizerOutput(Literal coreLiteral, int64_t w);
  // The root whose output coreLiteral is (-1 for none).
  int32_t rootOfTotalizerOutput(Literal coreLiteral) const;

  // ---- Merged totalizers of the oll strategy (TotalizerMerging.cpp) -------
  // oll with merging: a core's totalizer outputs that carry the core's whole
  // weight join the new totalizer as views of their trees, so that it counts
  // every further false soft literal below them and their own next outputs
  // never become soft.
  // Relaxes a core whose literals have paid w already.
  void relaxMergedOllCore(Vector<Literal>& core, int64_t w);
  // Whether coreLiteral is a root output whose tree can be merged into the
  // core that just took its weight: the highest output created, with no
  // weight left.
  bool mergeableOutput(Literal coreLiteral) const;
  // A tree joining the nodes parts[from .. to); returns its root.
  int32_t joinTotalizers(const Vector<int32_t>& parts, int from, int to);

  // ---- Core exhaustion (CoreExhaustion.cpp) -------------------------------
  // While the soft output of the totalizer rooted at `root` is false in
  // every model (its negation alone is a core, found within
  // exhaustConflicts conflicts), pays it into the lower bound and moves its
  // weight to the next output.
  void exhaustTotalizer(int32_t root);
  // Solves under the assumption list with a conflict budget, leaving the
  // restart rule's global LBD average as it was before the solve.
  TruthValue solveWithinBudget(uint64_t budget);

  // ---- Strategy choices (MaxSatSolver.cpp) ---------------------------------
  using CoreStrategy = void (MaxSatSolver::*)(Vector<Literal>&, int64_t);
  // The routine of each maxsat-strat choice, by its index in the option's
  // list of choices.
  static CoreStrategy strategyOfChoice(int index);
  static const char* strategyNameOfChoice(int index);
  static int strategyChoiceCount();

  // ---- Figures for the statistics and embedding callers -------------------
  int64_t currentLowerBound() const { return lowerBound; }
  int64_t currentUpperBound() const { return upperBound; }  // INT64_MAX: no model yet
  int64_t totalSoftWeight() const { return softWeightTotal; }

 private:
  friend struct MaxSatTestAccess;  // unit tests read and set this state

  Vector<Literal> softLiterals;
  Vector<int64_t> weights;  // by variable
  int64_t lowerBound = 0;
  int64_t upperBound = INT64_MAX;
  CoreStrategy coreStrategy = nullptr;
  int32_t disjointCorePolicy = 1;
  int32_t variableLimit = INT32_MAX;
  uint64_t iterationStartConflicts = 0;
  uint64_t iterationStartPropagations = 0;
  double iterationStartTime = 0;
  int32_t declaredClauseCount = 0;
  int32_t chunkParameter;  // maxsat-tag
  bool printOptimalModel;  // maxsat-print-model
  // The input was in the evaluation format: its model line is "v " and one
  // 0/1 character per variable.
  bool evaluationFormat = false;
  // While reading: the position in softLiterals of each variable's soft
  // literal (-1 for none), so that merging finds it at once.
  Vector<int32_t> softLiteralPosition;
  int64_t softWeightTotal = 0;
  Vector<Literal> relaxationClause;  // scratch of the addClause helpers
  Vector<Literal> coreAtHand;  // between the solve and the strategy
  Vector<TotalizerNode> totalizerNodes;
  // By variable, for the root outputs of the totalizers: the root and the
  // output's count (-1 for other variables).
  Vector<int32_t> totalizerRootOf;
  Vector<int32_t> totalizerCountOf;
  // With oll or maxsat-input-cost "c ub" reports the cost of the model on
  // the input's soft literals rather than on the relaxed ones, which may
  // count outputs that the model sets true without need (and under oll
  // miss outputs not yet reached).
  bool inputCostBound = false;
  int64_t inputCostBase = 0;  // the lower bound that reading established
  Vector<Literal> inputSoftLiterals;
  Vector<int64_t> inputSoftWeights;
  // Each better model becomes the saved phases.
  bool bestModelPhases = false;
  // Conflicts per minimisation probe; -1 sizes the budget by CPU time.
  // With a cap, minimisation as a whole spends at most the conflicts of
  // the solve that found the core.
  int64_t minimizeBudgetCap = -1;
  // Under a cap, the percentage of the core's solve conflicts that
  // minimisation may spend: hard cores barely shrink for their cost.
  int64_t minimizeSharePercent = 100;
  // A minimisation probe ends when its budget is spent rather than at the
  // next restart: under rare restarts a probe on a hard core may otherwise
  // spend a hundred times its budget for a literal or two.
  bool strictMinimizeBudget = false;
  // Under the choice long, all budgets are strict when the soft clauses
  // are long and there are hard ones: clauses of an unsatisfiable CNF,
  // whose cores are large and whose probes are hard refutations that no
  // overrun to the next restart finishes. With short soft clauses, or with
  // no hard clause, the long runs of probes are what find better models.
  static constexpr int32_t kStrictOff = 0;
  static constexpr int32_t kStrictMinimize = 1;
  static constexpr int32_t kStrictAll = 2;
  static constexpr int32_t kStrictLong = 3;
  int32_t strictBudgetChoice = kStrictOff;
  int64_t softClauseCount = 0;  // as read, before merging
  int64_t softClauseLiterals = 0;
  int64_t hardClauseCount = 0;
  bool trimCores = true;
  // Weight levels coarser than one per distinct weight (0: one per weight).
  int64_t levelGainPercent = 0;
  // With levelGainPercent: how many times lighter than its heaviest weight a
  // level may go (0: no limit).
  int64_t levelSpread = 0;
  // Weight levels by diversity instead (0: off).
  int64_t levelDiversityPercent = 0;
  Vector<int64_t> levelWeights;  // scratch of diverseLevelBelow
  // Variables beyond the input's count as selectors for the engine.
  bool relaxationSelectors = false;
  // When they are: always (0), only when some soft clause has a relaxation
  // variable of its own (1), only when all soft weights are equal (2).
  int32_t selectorRule = 0;
  // Whether the selector rule holds for the soft literals as read.
  bool selectorRuleHolds() const;
  // Conflicts per core-exhaustion probe (0: no exhaustion).
  int64_t exhaustConflicts = 0;
  int32_t lastTotalizerRoot = -1;  // of the latest oll core
  // Weight-aware core extraction (oll only): the cores of a level pay
  // their weight at once, but are relaxed only when the level has no
  // further core, so that its soft literals are not split by new outputs
  // between cores.
  bool delayRelaxation = false;
  Vector<Vector<Literal>> pendingCores;
  Vector<int64_t> pendingCoreWeights;
  // Pays a core's weight from its soft literals and keeps it for later.
  void deferCore(const Vector<Literal>& core, int64_t w);
  void relaxPendingCores();
  // oll outputs as pseudo-Boolean constraints rather than totalizer trees.
  bool nativeOutputs = false;
  // oll cores of totalizer outputs merge those totalizers (coreOllMerged).
  bool mergeTotalizers = false;

  // rewriteExclusiveGroups runs when this is 0 or more, and rewrites only
  // when the groups raise the lower bound to this percentage of the first
  // model's cost; under the switch, only when every soft clause is a unit.
  int64_t exclusiveGroupPercent = -1;
  bool exclusiveGroupsByShape = false;
  void settleExclusiveGroupsByShape();
  // Groups of positions in softLiterals, each ending at its groupEnds entry,
  // with the weight each member gave (already taken off); returns their gain.
  int64_t findExclusiveGroups(Vector<int32_t>& members, Vector<int32_t>& groupEnds, Vector<int64_t>& groupWeights);
  // The positions of the soft literals that the one at `position`, made
  // true, forces false by propagation; false when it alone is contradictory.
  bool collectExcludedSoftLiterals(int position, const Vector<int32_t>& positionOf, Vector<int32_t>& excluded);

  // ---- Settings by the input's shape (ShapeSettings.cpp) -----------------
  // The input as read (beside the counts of clauses): whether the soft
  // clauses are all binary and of one weight.
  bool softClausesBinary = true;
  int64_t firstSoftWeight = 0;
  bool softWeightsEqual = true;
  void noteSoftClauseShape(int size, int64_t weight);
  // Unweighted MAX-2-SAT (max-cut among others): no hard clauses, every
  // soft clause binary, one weight.
  bool inputIsUnweightedMax2Sat() const;
  // On such input, plain core search: no shrinking, exhaustion, disjoint
  // phase or selectors, except where the command line says otherwise.
  bool plainCoresOnMax2Sat = false;
  void applyShapeSettings();
  void settleStrictBudgetsByShape();

  // ---- Shared relaxation of clashing soft clauses (ClashingPairs.cpp) ----
  // Which soft clauses share: none, xor pairs, any clashing pair (the
  // choices of maxsat-pair-relax).
  static constexpr int32_t kPairNone = 0;
  static constexpr int32_t kPairXor = 1;
  static constexpr int32_t kPairClash = 2;
  int32_t relaxationPairing = kPairNone;
  // While reading: the relaxation variables of unpaired soft clauses, by
  // literal that they contain (clash) or by the binary clause itself (xor),
  // in a map since few literals of a large declared range may occur; by
  // variable, whether it was paired since.
  std::unordered_map<uint64_t, Vector<Variable>> unpairedRelaxationOf;
  Vector<char> relaxationPaired;
  Variable takePairingCandidate(uint64_t key, int64_t weight);
  // The relaxation variable of an earlier unpaired soft clause of this
  // weight that clashes with `clause`, now paired (-1 for none).
  Variable clashingPartner(const Vector<Literal>& clause, int64_t weight);
  void offerForPairing(const Vector<Literal>& clause, Variable relaxation);
  void forgetPairingCandidates();
  // The output "at least `count` of the native root's inputs" (NativeOutputs.cpp).
  Literal addNativeOutput(int32_t root, int count);

  // ---- Solution-improving phase (LinearSearch.cpp, LocalSearch.cpp) ------
  // Conflicts a core-finding solve may spend before the search turns to
  // models below the best cost (-1: never); twice as many after each turn.
  int64_t linearSearchConflicts = -1;
  // Conflicts of the next turn: as many at first, twice as many only after
  // a turn that found a better model, so that turns that find nothing do
  // not grow with the core-finding solves.
  int64_t linearPhaseConflicts = -1;
  // Whether the bound constraints fit the pseudo-Boolean layer's 32 bits.
  bool linearSearchFits();
  // Solves under "cost below the best cost", tightened by each better
  // model, for at most `budget` conflicts. True when no better model exists
  // (the best one is optimal and lowerBound is raised to it).
  bool improveBestModel(int64_t budget);
  // Adds "cost of `literals` false at most `limit`" as a weighted
  // constraint that holds only while `activation` is true.
  void addCostAtMost(const Vector<Literal>& literals, const Vector<int64_t>& literalWeights, int64_t limit,
                     Literal activation);
  Vector<int64_t> objectiveWeights;  // scratch of improveBestModel
  Vector<Literal> objectiveLiterals;
  // The literal that switches the current bound constraints on, and the
  // bounds they were built for.
  Literal boundActivation = cdcl::undefinedLiteral;
  int64_t boundUpper = -1;
  int64_t boundLower = -1;

  // Greedy improvement of each model on the hard clauses as they stood
  // before core processing (a copy, by clause), with the input's costs.
  bool localSearch = false;
  void snapshotHardClauses();
  // updateUpperBound for local search: improves a copy of the engine's
  // assignment and keeps it as the model when it is cheaper.
  void improveAndUpdateUpperBound();
  bool flipVariable(Variable v);  // false, and no flip, if it breaks a clause
  void undoFlip(Variable v);
  int64_t flipGain(Variable v) const;
  Vector<Literal> hardLiterals;
  Vector<int32_t> hardStart;                 // clause i is hardLiterals[hardStart[i] .. hardStart[i + 1])
  Vector<Vector<int32_t>> hardOccurrences;   // by literal code
  Vector<int32_t> trueLiteralCount;          // by clause
  Vector<TruthValue> searchValues;           // by variable
  Vector<int64_t> softWeightOfLiteral;       // by literal code: input weight for being false
  Vector<int32_t> brokenScratch;
};

template <class Settled>
void MaxSatSolver::dropSoftLiterals(Settled settled) {
  int kept = 0;
  for (int i = 0; i < softLiterals.size(); i++) {
    Literal l = softLiterals[i];
    if (!settled(l, weights[cdcl::variableOf(l)])) softLiterals[kept++] = l;
  }
  softLiterals.truncate(kept);
}

}  // namespace tessar
