// SAT mode: the preprocessing engine as a front end. Reads DIMACS CNF,
// solves, prints the status line and models, and enumerates further models
// by blocking the decisions of each one. The base of every other front end.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "frontend/AbstractSolver.h"
#include "simp/SimpSolver.h"

namespace tessar {

class SatSolver : public AbstractSolver, public cdcl::SimpSolver {
 public:
  SatSolver();
  ~SatSolver() override;

  // ---- AbstractSolver (SatSolver.cpp, DimacsReader.cpp, SatSolving.cpp) ---
  void interrupt() override;
  [[noreturn]] void exit(int status) override;
  void parse(gzFile input) override;
  bool simplifyAtRoot() override;
  bool eliminate(bool turnOff) override;
  bool isConsistent() override;
  TruthValue solveOnce() override;
  TruthValue solve(int wanted) override;
  void addVariable() override;
  ClauseRef propagateExtra() override;
  void onBacktrack() override;
  void onProgressMark() override;  // SatSolving.cpp: statistics rows

  // ---- Solving (SatSolving.cpp) -------------------------------------------
  // The run loop from the current trail; result in solveStatus.
  void resumeSolve();
  void storeModel();
  void blockCurrentModel();

  // ---- Output (Output.cpp) ------------------------------------------------
  void printStatusLine();
  void printModelLine();
  void printModelNumber(int64_t number);

  // How many variables the input declared or used; the result of the last
  // solve (undefined before the first and after an interrupt).
  int32_t numberOfInputVariables() const { return inputVariableCount; }
  TruthValue solveResult() const { return solveStatus; }

 protected:
  void runLoop();

  // Set by the readers of every layer; the model lines cover these.
  int32_t inputVariableCount = 0;
  TruthValue solveStatus = cdcl::valueUndefined;

  // Set for several models (option n other than 1); modes that enumerate
  // otherwise, or not at all, clear it.
  bool freezeInputsForEnumeration;
};

}  // namespace tessar
