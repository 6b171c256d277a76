// The preprocessing driver: frozen and assigned variables, asymmetric
// branching, switching off, the clause-count cut-off, interrupts,
// inconsistency and unfreezing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SimpTestSupport.h"

using namespace simptest;
using cdcl::ClauseRef;
using cdcl::SimpSolver;

// DIMACS number n stands for variable n - 1, so the clauses' literal 1 belongs to the frozen
// variable 0. Literal 1 occurs in one sign only, which would make that variable easy to eliminate;
// the frozen flag alone keeps it.
TEST(SimpDriver, FrozenAndAssignedVariablesAreNeverEliminated) {
  SimpSolver s;
  addVariables(s, 4);
  s.freezeVariable(0, true);
  addClause(s, {1, 2});
  addClause(s, {1, 3});
  // A unit is assigned on arrival and not stored, so variable 3 already has its value when
  // preprocessing starts.
  addClause(s, {4});
  ASSERT_TRUE(s.runPreprocessing(true));
  EXPECT_FALSE(s.isEliminated(0));
  EXPECT_TRUE(engineState(s).isDecisionVariable[0]);
  EXPECT_FALSE(s.isEliminated(3));
  EXPECT_EQ(s.valueOf(3), cdcl::valueTrue);
  // Variables 1 and 2 are pure once nothing else can go.
  EXPECT_TRUE(s.isEliminated(1));
  EXPECT_TRUE(s.isEliminated(2));
  // Literals 2 and 3 have no negative occurrences, so eliminating their variables yields no
  // resolvents and takes both stored clauses away.
  EXPECT_EQ(liveClauseCount(s), 0);
}

TEST(SimpDriver, AsymmetricBranchingShortensAFrozenVariablesClause) {
  SimpSolver s;
  simpState(s).useAsymmetricBranching = true;
  addVariables(s, 4);
  // With every variable frozen nothing can be eliminated, so any change to the clauses comes from
  // strengthening.
  for (Variable v = 0; v < 4; v++) s.freezeVariable(v, true);
  addClause(s, {4, 1, 2});  // the others imply (1 2) by propagation
  addClause(s, {1, 3});
  addClause(s, {2, -3});
  // Assuming -1 and -2, clause {1, 3} gives 3 and {2, -3} then fails, so literal 4 is redundant.
  // Plain subsumption cannot find this, because variable 2 does not occur in {4, 1, 2}.
  ASSERT_TRUE(s.runPreprocessing(false));
  EXPECT_FALSE(s.isEliminated(3));
  EXPECT_EQ(liveClauses(s), (std::multiset<std::vector<int>>{{1, 2}, {1, 3}, {-3, 2}}));
  EXPECT_TRUE(simpState(s).frozenFlags[3]);
  EXPECT_TRUE(simpState(s).preprocessingActive);

  // Control run with the same clauses and the option left at its default: literal 4 stays.
  SimpSolver without;
  addVariables(without, 4);
  for (Variable v = 0; v < 4; v++) without.freezeVariable(v, true);
  addClause(without, {4, 1, 2});
  addClause(without, {1, 3});
  addClause(without, {2, -3});
  ASSERT_TRUE(without.runPreprocessing(false));
  EXPECT_EQ(liveClauses(without), (std::multiset<std::vector<int>>{{1, 2, 4}, {1, 3}, {-3, 2}}));
}

TEST(SimpDriver, TurningOffReleasesTheListsAndDropsSignatures) {
  SimpSolver s;
  addVariables(s, 6);
  for (Variable v = 0; v < 3; v++) s.freezeVariable(v, true);
  // The first three clauses use only frozen variables, and each pair clashes in two variables, so
  // none subsumes or strengthens another. They are the three survivors counted below.
  addClause(s, {1, 2, 3});
  addClause(s, {-1, -2, 3});
  addClause(s, {1, -2, -3});
  addClause(s, {1, 2, 4});
  // Literals 5 and 6 are pure, so this clause goes, and with it the last occurrence of -4; {1, 2,
  // 4} can then go too.
  addClause(s, {-4, 5, 6});
  ASSERT_TRUE(s.runPreprocessing(true));
  EXPECT_FALSE(simpState(s).preprocessingActive);
  EXPECT_TRUE(engineState(s).removeSatisfiedInputs);
  EXPECT_FALSE(engineState(s).arena.withSignatures);
  EXPECT_EQ(simpState(s).occurrences.size(), 0);
  EXPECT_EQ(simpState(s).literalOccurrenceCount.size(), 0);
  EXPECT_EQ(simpState(s).touched.size(), 0);
  EXPECT_TRUE(simpState(s).eliminationQueue.empty());
  // One slot is what a newly built queue has, so the buffer was released and not just emptied.
  EXPECT_EQ(simpState(s).subsumptionQueue.bufferSize(), 1);
  EXPECT_EQ(engineState(s).arena.wasted, 0u);
  ASSERT_EQ(engineState(s).clauses.size(), 3);
  for (int i = 0; i < engineState(s).clauses.size(); i++) {
    EXPECT_TRUE(isLive(s, engineState(s).clauses[i]));
    // The arena flag covers clauses as a whole; this checks that each surviving clause has really
    // lost its additional word.
    EXPECT_EQ(engineState(s).arena[engineState(s).clauses[i]].extraWords, 0u);
  }
  for (Variable v = 3; v < 6; v++) EXPECT_TRUE(s.isEliminated(v));
  // Variables created afterwards only get their flags.
  Variable late = s.createVariable(true, true);
  // Variable late has index 6, so the flag vectors hold 7 entries while the released occurrence
  // lists stay empty.
  EXPECT_EQ(simpState(s).frozenFlags.size(), late + 1);
  EXPECT_EQ(simpState(s).eliminatedFlags.size(), late + 1);
  EXPECT_EQ(simpState(s).occurrences.size(), 0);
  EXPECT_TRUE(s.runPreprocessing(true));
}

class SimpClauseCountCutOff : public ::testing::TestWithParam<int> {};

// The cut-off looks only at the length of the input clause list, so one
// real clause listed many times stands in for a huge input.
TEST_P(SimpClauseCountCutOff, MoreThan4800000ClausesSkipPreprocessing) {
  int listed = GetParam();
  SimpSolver s;
  addVariables(s, 2);
  addClause(s, {1, 2});
  // This must come before the copies are pushed: the deferred build walks the clause list and
  // would register the same clause once per entry.
  s.registerPendingClauses();  // the copies below are listed, not registered
  ClauseRef only = engineState(s).clauses[0];
  while (engineState(s).clauses.size() < listed) engineState(s).clauses.push(only);
  engineState(s).attachedInputCount = engineState(s).clauses.size();  // listed, not watched

  ::testing::internal::CaptureStdout();
  bool result = s.runPreprocessing(true);
  std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(result);
  EXPECT_FALSE(simpState(s).preprocessingActive);
  EXPECT_FALSE(engineState(s).arena.withSignatures);
  // The limit itself is still accepted: 4800000 entries are preprocessed, 4800001 are not.
  bool skipped = listed > 4800000;
  EXPECT_EQ(output, skipped ? "c Too many clauses... No preprocessing\n" : "");
  EXPECT_EQ(s.isEliminated(0), !skipped);
  // All entries name the same clause, so once elimination deletes it the whole list empties. A
  // skipped run leaves the list at full length.
  EXPECT_EQ(engineState(s).clauses.size(), skipped ? listed : 0);
}

INSTANTIATE_TEST_SUITE_P(SimpBoundary, SimpClauseCountCutOff, ::testing::Values(4800000, 4800001));

TEST(SimpDriver, InterruptStopsBeforeEliminatingAnything) {
  SimpSolver s;
  addVariables(s, 3);
  addClause(s, {1, 2});
  addClause(s, {-2, 3});
  s.requestInterrupt();
  // An interrupt is no contradiction, so the result stays true, and the switch-off asked for by
  // the argument still happens.
  EXPECT_TRUE(s.runPreprocessing(true));
  for (Variable v = 0; v < 3; v++) EXPECT_FALSE(s.isEliminated(v));
  EXPECT_FALSE(simpState(s).preprocessingActive);
  EXPECT_EQ(liveClauseCount(s), 2);
}

TEST(SimpDriver, InconsistencyIsReportedAndRemembered) {
  SimpSolver s;
  addVariables(s, 3);
  // No clause is a unit, so the contradiction has to be derived: the first two clauses give {1,
  // 2}, {1, -2} reduces that to 1, and the last two then demand both 3 and -3.
  addClause(s, {1, 2, 3});
  addClause(s, {1, 2, -3});
  addClause(s, {1, -2});
  addClause(s, {-1, 3});
  addClause(s, {-1, -3});
  EXPECT_FALSE(s.runPreprocessing(true));
  EXPECT_FALSE(engineState(s).consistent);
  EXPECT_FALSE(s.runPreprocessing(true));
}

TEST(SimpDriver, UnfreezingRequeuesWhileActive) {
  SimpSolver s;
  addVariables(s, 3);
  s.freezeVariable(0, true);
  addClause(s, {1, 2});
  addClause(s, {-1, 3});
  // Literals 2 and 3 are pure; unless their variables are frozen, they would be eliminated and the
  // resolvent {2, 3} checked at the end would vanish.
  s.freezeVariable(1, true);
  s.freezeVariable(2, true);
  ASSERT_TRUE(s.runPreprocessing(false));
  EXPECT_FALSE(s.isEliminated(0));
  EXPECT_TRUE(simpState(s).eliminationQueue.empty());
  // The first run drained the queue, so without this requeueing the second run would never look at
  // variable 0 again.
  s.freezeVariable(0, false);
  EXPECT_TRUE(simpState(s).eliminationQueue.contains(0));
  ASSERT_TRUE(s.runPreprocessing(false));
  EXPECT_TRUE(s.isEliminated(0));
  EXPECT_EQ(liveClauses(s), (std::multiset<std::vector<int>>{{2, 3}}));
}
