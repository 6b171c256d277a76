// Answer-set programming (mode asp): ground programs in the numeric rule
// format are simplified at level 0 while they are read, completed into
// clauses and weighted constraints, and solved with unfounded-set
// propagation for the positive loops completion alone would admit.
//
// The life of a program:
//   reading (ProgramReader.cpp)      rules become tagged element vectors,
//                                    atoms become variables on first use
//   root simplification              every literal fixed at level 0 while
//   (RootSimplification.cpp)         reading simplifies the rules read so
//                                    far; a closing pass settles atoms
//   completion (Completion.cpp)      atom <-> one of its bodies, through
//                                    auxiliary body variables; weight rules
//                                    become weighted constraints; positive
//                                    loops get the tables of unfounded-set
//                                    checking; the rules are then released
//   search (UnfoundedSets.cpp)       source pointers keep every non-false
//                                    atom of a cyclic component supported;
//                                    unfounded sets are made false with an
//                                    explanation for conflict analysis
//   output (AnswerSets.cpp)          answer sets are enumerated by blocking
//                                    their decisions and printed by name
#pragma once

#include <zlib.h>

#include <cstdint>

#include "asp/AtomNames.h"
#include "asp/Program.h"
#include "frontend/InputBuffer.h"
#include "maxsat/MaxSatSolver.h"

namespace tessar {

class AspSolver : public MaxSatSolver {
 public:
  AspSolver();
  ~AspSolver() override;

  // ---- Front-end operations -----------------------------------------------
  void interrupt() override;                  // AnswerSets.cpp
  void parse(gzFile input) override;          // ProgramReader.cpp
  bool eliminate(bool turnOff) override;      // AnswerSets.cpp
  TruthValue solve(int wanted) override;      // AnswerSets.cpp
  void addVariable() override;                // UnfoundedSets.cpp
  ClauseRef propagateExtra() override;        // UnfoundedSets.cpp
  void onBacktrack() override;                // UnfoundedSets.cpp
  bool explainLiteral(Literal p, Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) override;
  bool explainFinal(Literal p, Vector<Literal>& finalConflict) override;
  bool explainConflict(Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) override;
  virtual void printAnswer();  // AnswerSets.cpp

  // ---- Reading (ProgramReader.cpp) ----------------------------------------
  void readRuleSection(InputBuffer& in);
  void readSymbolTable(InputBuffer& in);
  Variable atomVariable(int32_t atom);
  void readBasicRule(InputBuffer& in);
  void readChoiceRule(InputBuffer& in);
  void readConstraintRule(InputBuffer& in);
  void readWeightRule(InputBuffer& in);
  void finishWeightRule(WeightRule* w);
  void storeRule(Rule* r);
  int32_t readAtom(InputBuffer& in);
  Variable weightRuleHead(int32_t atom);
  void checkAtomNumber(int32_t atom);
  void skipAtoms(InputBuffer& in, int32_t count);
  // Adds `count` to stampCounter and returns the new value; the stamps are
  // cleared first when the counter would overflow.
  int32_t drawStamps(int32_t count);

  // ---- Root-level simplification (RootSimplification.cpp) -----------------
  void processProgramTrail();
  void onAtomTrue(Variable v);
  void onAtomFalse(Variable v);
  void removeElement(Rule* r, RuleElement e);
  void dropRule(Rule* r);
  void demoteOtherHeads(Rule* r, RuleElement e);
  void removeWeightElement(WeightRule* w, RuleElement e);
  void testWeightRule(WeightRule* w);
  void unlinkSupportedHead(Rule* r, Variable v);
  void closeProgram();

  // ---- Completion (Completion.cpp) ----------------------------------------
  void completeProgram();
  void completeAtom(Variable v, Vector<Literal>& bodyLiterals);
  void addWeightRuleBody(const WeightRule* w, Literal body);
  void addFalseHeadRules(Variable v);
  void addWeightRuleConverse(const WeightRule* w);
  void addCyclicRules(Variable v, int32_t component, const Vector<int32_t>& componentOf,
                      const Vector<Literal>& bodyLiterals);
  int32_t addCyclicRule(Variable v, Literal body);
  void addInternalAtom(int32_t rule, Variable u, int64_t weight);
  void releaseReadStructures();
  bool addUnit(Literal l);
  bool addBinary(Literal a, Literal b);
  bool hasLiveRules(Variable v) const;

  // ---- Unfounded sets (UnfoundedSets.cpp) ---------------------------------
  ClauseRef propagateProgramLiteral(Literal l);
  bool checkUnfounded();
  void explainProgramLiteral(Literal p, Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount);
  void explainProgramConflict(Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount);
  void setSourceRule(Variable atom, int32_t rule);
  void setOpenInternalCount(int32_t rule, int32_t count);
  void undoSupportChanges();
  // The stamps of one founding pass.
  struct FoundingStamps {
    int32_t pending;  // to check, not founded yet
    int32_t founded;  // founded, on the founding stack
    int32_t done;     // founded and taken from the stack
  };
  bool canFound(int32_t rule, const FoundingStamps& stamps);
  int64_t availableWeight(int32_t rule, const FoundingStamps& stamps);
  void blockWeightRule(int32_t rule, int32_t unfounded, int32_t inSet, Vector<Literal>& reason);

  // The atoms named in the symbol table, for the statistics lines.
  int namedAtomCount() const { return atomNames.size(); }

 private:
  friend struct AspTestAccess;  // unit tests read and set this state

  // ---- Reading state ------------------------------------------------------
  Vector<int32_t> atomVariables;  // by input atom number: its variable, or -1
  AtomNameTable atomNames;
  Vector<Rule*> rules;
  Vector<WeightRule*> weightRules;
  Vector<Vector<Rule*>> ruleOccurrences[elementKindCount];  // [kind][variable]
  // By variable: the live weight rules with that head, in input order.
  Vector<Vector<WeightRule*>> definingWeightRules;
  Vector<Vector<WeightRule*>> positiveWeightOccurrences;    // by variable
  Vector<Vector<WeightRule*>> negativeWeightOccurrences;    // by variable
  Vector<Variable> pendingAtoms;

  // ---- Per-variable state that lives as long as the solver ----------------
  Vector<int32_t> stamp;
  int32_t stampCounter = 0;
  Vector<uint8_t> isFact;
  int32_t programHead = 0;
  // By literal code, read where `stamp` matches: position of an element
  // while a weight rule's repeated elements are merged.
  Vector<int32_t> mergePosition;

  // ---- Cyclic components (built by completion, static afterwards) ---------
  Vector<Rule*> cyclicRules;
  Vector<Literal> ruleBodyLiteral;
  Vector<Vector<Variable>> ruleInternalAtoms;
  Vector<int32_t> openInternalCount;
  Vector<Variable> ruleHeadAtom;
  // The next three grow on demand: only atoms and literals of cyclic rules
  // have entries.
  Vector<Vector<int32_t>> rulesWithBodyLiteral;  // by literal code
  Vector<Vector<int32_t>> headRules;             // by variable
  Vector<Vector<int32_t>> internalOccurrences;   // by variable
  // Cyclic weight rules: a rule supports its head when the weights of its
  // body literals that are not false, leaving out internal atoms without
  // support, reach the bound. weightOfCyclicRule gives, per cyclic rule,
  // its index in cyclicWeightRules, or -1 for a normal rule.
  struct CyclicWeightRule {
    Vector<Literal> literals;  // true when the element holds
    Vector<int64_t> weights;
    Vector<uint8_t> internal;  // a positive atom of the head's component
    int64_t bound = 0;
    // Weight available in the founding pass whose stamp is availableStamp.
    int64_t available = 0;
    int32_t availableStamp = 0;
  };
  Vector<int32_t> weightOfCyclicRule;
  Vector<CyclicWeightRule> cyclicWeightRules;
  // Parallel to internalOccurrences: the weight of the atom in that rule
  // (1 in a normal rule).
  Vector<Vector<int64_t>> internalWeights;  // by variable

  // ---- Unfounded-set state ------------------------------------------------
  Vector<int32_t> sourceRule;  // by variable; -1 while none was found
  Vector<Variable> atomsToCheck;
  Vector<Vector<Literal>> explanations;
  Vector<int32_t> explanationIndex;  // by variable
  Vector<Variable> falsifiedAtoms;
  int32_t conflictExplanation = -1;
  // Changes of sourceRule and openInternalCount above level 0, undone on
  // backtracking so that every level returns to the supports it had.
  struct SupportChange {
    int32_t index;  // rule id, or ~atom for a source change
    int32_t oldValue;
    int32_t level;
  };
  Vector<SupportChange> supportChanges;
  struct FoundingStep {
    Variable atom;
    int32_t rule;
  };
  Vector<FoundingStep> foundingStack;
  Vector<Variable> unfoundedSet;

  // ---- Answer sets --------------------------------------------------------
  int32_t answerCount = 0;
  int32_t wantedAnswers;  // option n

  // Scratch clause for the clauses this layer adds.
  Vector<Literal> clauseBuffer;
};

}  // namespace tessar
