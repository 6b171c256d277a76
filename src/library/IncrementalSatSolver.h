// The engine behind the IPASIR interface: clauses, assumptions and solves
// in DIMACS numbering, variables created on first use, with the caller's
// terminate and learn callbacks. The preprocessor stays off: in incremental
// use any variable may occur in a later clause, so none may be eliminated.
#pragma once

#include <cstdint>

#include "engine/Solver.h"

namespace tessar {

class IncrementalSatSolver : public cdcl::Solver {
 public:
  using TerminateCallback = int (*)(void* state);
  using LearnCallback = void (*)(void* state, int32_t* clause);

  void add(int32_t literalOrZero);
  void assume(int32_t literal);
  // 10 satisfiable, 20 unsatisfiable, 0 interrupted.
  int solve();
  int32_t value(int32_t literal) const;
  bool failed(int32_t literal) const;
  void setTerminate(void* state, TerminateCallback callback);
  void setLearn(void* state, int maxLength, LearnCallback callback);

 private:
  // The engine literal of a DIMACS literal, creating its variable.
  cdcl::Literal literalOf(int32_t dimacs);
  static int32_t dimacsOf(cdcl::Literal l) {
    int32_t v = cdcl::variableOf(l) + 1;
    return cdcl::isNegative(l) ? -v : v;
  }
  void passLearnt(const cdcl::Literal* literals, int count);

  cdcl::ClauseRef propagateExtra() override;
  // Expands every reason, so that the final conflict holds exactly the
  // failed assumptions.
  bool explainFinal(cdcl::Literal, cdcl::Vector<cdcl::Literal>&) override { return false; }
  void onUnitLearnt(cdcl::Literal l) override { passLearnt(&l, 1); }
  void onClauseLearnt(cdcl::Clause& c) override { passLearnt(&c[0], int(c.size)); }

  cdcl::Vector<cdcl::Literal> pendingClause;
  cdcl::Vector<cdcl::Literal> pendingAssumptions;
  // The failed assumptions of the last unsatisfiable solve, marked by literal.
  cdcl::Vector<uint8_t> failedMark;
  cdcl::Vector<int32_t> learntScratch;
  enum class State { input, satisfiable, unsatisfiable } state = State::input;

  void* terminateState = nullptr;
  TerminateCallback terminate = nullptr;
  uint32_t pollCountdown = 0;
  void* learnState = nullptr;
  LearnCallback learn = nullptr;
  int learnMaxLength = 0;
};

}  // namespace tessar
