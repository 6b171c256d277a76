// The chunked cardinality family: one-pmres, kdyn and one-pmres-2.
//
// A core of n soft literals is cut into chunks taken from its end. Each
// chunk gets output variables y_0 .. y_{k-1}, ordered by the clauses
// (not y_{i-1} or y_i) so that the false ones form a prefix, and one
// at-least-k constraint over its inputs and negated outputs: the number of
// false inputs is at most the number of false outputs (plus one, the free
// false literal whose cost the lower bound already holds, in the chunk
// that ends the chain). Chunks are chained so that this free literal exists
// once per core:
//   one-pmres, kdyn  a chunk that is not the last passes its y_0 on as an
//                    input of the next chunk; y_0 carries no weight
//   one-pmres-2      every output is soft, and the next chunk receives a
//                    fresh q that holds exactly when all inputs of the chunk
//                    hold
// one-pmres sizes the chunks from maxsat-tag, kdyn from the core size.
#include <cmath>

#include "maxsat/MaxSatSolver.h"

namespace tessar {

using cdcl::negate;
using cdcl::negativeLiteral;
using cdcl::positiveLiteral;

namespace {

// Closes one chunk: its k outputs and "at least k of the chunk's literals
// true". Returns y_0's positive literal.
Literal addChunk(MaxSatSolver& solver, Vector<Literal>& chunk, int k, int64_t w, bool passFirstOutput) {
  Literal first = solver.addOrderedOutputs(chunk, k, w, false, passFirstOutput);
  CardinalityConstraint constraint;
  chunk.moveTo(constraint.literals);
  constraint.bound = k;
  solver.addAtLeast(constraint);
  return first;
}

// one-pmres and kdyn: c = ceil(2n / divisor) chunks of m inputs each, the
// passed-on outputs counted among the inputs.
void relaxWithPassedOutputs(MaxSatSolver& solver, Vector<Literal>& core, int64_t w, double divisor) {
  double n = core.size();
  double chunks = std::ceil(2 * n / divisor);
  int64_t chunkSize = int64_t(std::ceil((2 * n + 2 * chunks - 3) / (2 * chunks)));
  Literal passed = cdcl::undefinedLiteral;
  Vector<Literal> chunk;
  for (;;) {
    chunk.clear();
    int64_t quota = chunkSize;
    if (passed != cdcl::undefinedLiteral) {
      chunk.push(passed);
      quota--;
    }
    solver.takeCoreLiterals(core, chunk, quota, w);
    bool last = core.empty();
    int k = last ? chunk.size() - 1 : chunk.size();
    passed = addChunk(solver, chunk, k, w, !last);
    if (last) return;
  }
}

}  // namespace

void MaxSatSolver::coreOnePmres(Vector<Literal>& core, int64_t w) {
  relaxWithPassedOutputs(*this, core, w, 2.0 * chunkParameter - 2.0);
}

void MaxSatSolver::coreKdyn(Vector<Literal>& core, int64_t w) {
  int n = core.size();
  double divisor = n <= 2 ? 6.0 : double(int64_t(std::ceil(16 * std::log10(double(n)))) - 2);
  relaxWithPassedOutputs(*this, core, w, divisor);
}

void MaxSatSolver::coreOnePmres2(Vector<Literal>& core, int64_t w) {
  Literal passed = cdcl::undefinedLiteral;
  Vector<Literal> chunk;
  // The negations of the chunk's inputs: with q they make the clause
  // "all inputs true implies q".
  Vector<Literal> negatedInputs;
  for (;;) {
    chunk.clear();
    negatedInputs.clear();
    int64_t quota = chunkParameter;
    if (passed != cdcl::undefinedLiteral) {
      chunk.push(passed);
      negatedInputs.push(negate(passed));
      quota--;
    }
    takeCoreLiterals(core, chunk, quota, w, &negatedInputs);
    addChunk(*this, chunk, chunk.size() - 1, w, false);
    if (core.empty()) return;
    // q holds exactly when every input of this chunk holds.
    Variable q = createWeightedVariable(0, false);
    for (Literal g : negatedInputs) addClause(negate(g), negativeLiteral(q));
    negatedInputs.push(positiveLiteral(q));
    addClauseVector(negatedInputs);
    passed = positiveLiteral(q);
  }
}

}  // namespace tessar
