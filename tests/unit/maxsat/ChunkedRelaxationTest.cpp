// What the chunked cardinality strategies (one-pmres, kdyn, one-pmres-2)
// add for one core: the at-least constraints of the chunks with their
// literal order, the ordering and linking clauses, the new soft literals
// and the weights left on the core's soft literals.
#include <gtest/gtest.h>

#include <vector>

#include "CoreSetup.h"

namespace {

using namespace maxsat_test;

struct Case {
  const char* name;
  MaxSatSolver::CoreStrategy strategy;
  int tag;
  int coreSize;
  int variablesAfter;
  std::vector<std::pair<int, Clause>> records;
  std::vector<Clause> clauses;  // sorted literals, in order of addition
  std::vector<Literal> newSoft;
};

TEST(MaxSatChunkedRelaxation, ConstraintsClausesAndSoftLiterals) {
  const Case cases[] = {
      // One chunk, k = 1: the constraint is the clause (s1 or s0 or not y0).
      {"one-pmres core of 2", &MaxSatSolver::coreOnePmres, 8, 2, 3, {}, {{P(0), P(1), N(2)}}, {P(2)}},
      {"kdyn core of 2", &MaxSatSolver::coreKdyn, 8, 2, 3, {}, {{P(0), P(1), N(2)}}, {P(2)}},
      // One chunk, k = 2: two soft outputs ordered by (not y0 or y1).
      {"one-pmres core of 3",
       &MaxSatSolver::coreOnePmres,
       8,
       3,
       5,
       {{2, {P(2), P(1), P(0), N(3), N(4)}}},
       {{N(3), P(4)}},
       {P(3), P(4)}},
      // Two chunks: the last 5 core literals with y0 = 8 passed on, then 8
      // with the first 3.
      {"one-pmres core of 8",
       &MaxSatSolver::coreOnePmres,
       8,
       8,
       16,
       {{5, {P(7), P(6), P(5), P(4), P(3), N(8), N(9), N(10), N(11), N(12)}},
        {3, {P(8), P(2), P(1), P(0), N(13), N(14), N(15)}}},
       {{N(8), P(9)}, {N(9), P(10)}, {N(10), P(11)}, {N(11), P(12)}, {N(13), P(14)}, {N(14), P(15)}},
       {P(9), P(10), P(11), P(12), P(13), P(14), P(15)}},
      // T = 2: chunks of two inputs; each passes one output on and keeps
      // one soft, the last one has a single soft output.
      {"one-pmres tag 2, core of 3",
       &MaxSatSolver::coreOnePmres,
       2,
       3,
       6,
       {{2, {P(2), P(1), N(3), N(4)}}},
       {{N(3), P(4)}, {P(0), P(3), N(5)}},
       {P(4), P(5)}},
      // Chunks of T inputs linked by q = 17, which holds exactly when the
      // eight inputs of the first chunk hold.
      {"one-pmres-2 core of 10",
       &MaxSatSolver::coreOnePmres2,
       8,
       10,
       20,
       {{7, {P(9), P(8), P(7), P(6), P(5), P(4), P(3), P(2), N(10), N(11), N(12), N(13), N(14), N(15), N(16)}},
        {2, {P(17), P(1), P(0), N(18), N(19)}}},
       {{N(10), P(11)},
        {N(11), P(12)},
        {N(12), P(13)},
        {N(13), P(14)},
        {N(14), P(15)},
        {N(15), P(16)},
        {P(9), N(17)},
        {P(8), N(17)},
        {P(7), N(17)},
        {P(6), N(17)},
        {P(5), N(17)},
        {P(4), N(17)},
        {P(3), N(17)},
        {P(2), N(17)},
        {N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9), P(17)},
        {N(18), P(19)}},
       {P(10), P(11), P(12), P(13), P(14), P(15), P(16), P(18), P(19)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreSetup setup(c.coreSize, {1}, c.tag);
    setup.relax(c.strategy, 1);
    EXPECT_TRUE(setup.core.empty());
    EXPECT_EQ(setup.solver.variableCount(), c.variablesAfter);
    EXPECT_EQ(maxsatState(setup.solver).weights.size(), c.variablesAfter);
    EXPECT_EQ(setup.records(), c.records);
    EXPECT_EQ(setup.clauses(), c.clauses);
    EXPECT_EQ(setup.newSoftLiterals(c.coreSize), c.newSoft);
    for (Literal l : c.newSoft) {
      EXPECT_EQ(maxsatState(setup.solver).weights[cdcl::variableOf(l)], 1);
      EXPECT_TRUE(setup.solver.isFrozen(cdcl::variableOf(l)));
    }
  }
}

TEST(MaxSatChunkedRelaxation, ChunkBoundsFollowTheChunkParameter) {
  // A core of 30: one-pmres with T = 8 makes chunks of 7 inputs (the
  // passed-on outputs included); kdyn uses D = ceil(16 log10 30) - 2 = 22,
  // giving chunks of 11; one-pmres-2 takes 8 inputs, then q and 7, and
  // its last chunk of q and one literal is a clause.
  struct Bounds {
    MaxSatSolver::CoreStrategy strategy;
    std::vector<int> bounds;
    int newSoft;
  };
  const Bounds cases[] = {
      {&MaxSatSolver::coreOnePmres, {7, 7, 7, 7, 5}, 29},
      {&MaxSatSolver::coreKdyn, {11, 11, 9}, 29},
      {&MaxSatSolver::coreOnePmres2, {7, 7, 7, 7}, 29},
  };
  for (const Bounds& c : cases) {
    CoreSetup setup(30, {1}, 8);
    setup.relax(c.strategy, 1);
    std::vector<int> bounds;
    for (auto& record : setup.records()) bounds.push_back(record.first);
    EXPECT_EQ(bounds, c.bounds);
    EXPECT_EQ(int(setup.newSoftLiterals(30).size()), c.newSoft);
  }
}

TEST(MaxSatChunkedRelaxation, EveryCoreLiteralLosesTheCoreWeight) {
  CoreSetup setup(3, {2, 5, 7}, 8);
  setup.relax(&MaxSatSolver::coreOnePmres, 2);
  EXPECT_EQ(maxsatState(setup.solver).weights[0], 0);
  EXPECT_EQ(maxsatState(setup.solver).weights[1], 3);
  EXPECT_EQ(maxsatState(setup.solver).weights[2], 5);
  // The closed literal stays listed until the driver compacts the list.
  EXPECT_EQ(maxsatState(setup.solver).softLiterals[0], P(0));
  EXPECT_EQ(maxsatState(setup.solver).weights[3], 2);
  EXPECT_EQ(maxsatState(setup.solver).weights[4], 2);
}

}  // namespace
