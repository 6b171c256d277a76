// Answer-set programming (mode asp): ground programs in the numeric rule
// format are simplified at level 0 while they are read, completed into
// clauses and weighted constraints, and solved with unfounded-set
// propagation for the positive loops completion alone would admit.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "maxsat/MaxSatSolver.h"

namespace tessar {

class AspSolver : public MaxSatSolver {
 public:
  AspSolver();
  ~AspSolver() override;

  void interrupt() override;
  void parse(gzFile input) override;
  bool eliminate(bool turnOff) override;
  TruthValue solve(int wanted) override;
  void addVariable() override;
  ClauseRef propagateExtra() override;
  void onBacktrack() override;
  bool explainLiteral(Literal p, Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) override;
  bool explainFinal(Literal p, Vector<Literal>& finalConflict) override;
  bool explainConflict(Vector<Literal>& learnt, Vector<Literal>& selectors, int& pathCount) override;
  virtual void printAnswer();

  // The program representation and the remaining operations are declared
  // by the ASP layer's own headers as it grows.
};

}  // namespace tessar
