// The MaxSAT layer behind the IPAMIR interface. Hard clauses and soft
// literals accumulate in DIMACS numbering; every solve builds a fresh
// MaxSatSolver from them and the solve's assumptions (as unit clauses), so
// nothing derived from one solve's bounds or assumptions (hardening, cores
// under assumptions, relaxations) can outlive it. The preprocessor runs on
// that private copy only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Vector.h"

namespace tessar {

class IncrementalMaxSatSolver {
 public:
  using TerminateCallback = int (*)(void* state);

  IncrementalMaxSatSolver();
  ~IncrementalMaxSatSolver();

  void addHard(int32_t literalOrZero);
  void addSoftLiteral(int32_t literal, uint64_t weight);
  void assume(int32_t literal);
  // 0 interrupted without a solution, 10 a solution (interrupted), 20 no
  // solution, 30 optimal, 40 error.
  int solve();
  uint64_t objective() const { return bestCost; }
  int32_t value(int32_t literal) const;
  void setTerminate(void* callbackState, TerminateCallback callback);

 private:
  void noteVariable(int32_t literal);

  // Every hard clause, each ended by 0, as given.
  cdcl::Vector<int32_t> hardClauses;
  int32_t openClauseStart = 0;
  // The soft weight of each DIMACS literal, by literal code 2(v-1)+sign.
  cdcl::Vector<uint64_t> softWeight;
  cdcl::Vector<int32_t> pendingAssumptions;
  int32_t largestVariable = 0;

  enum class State { input, solved, failed } state = State::input;
  cdcl::Vector<uint8_t> bestModel;  // 1 true, 0 false, by variable - 1
  uint64_t bestCost = 0;

  void* terminateState = nullptr;
  TerminateCallback terminate = nullptr;
};

}  // namespace tessar
