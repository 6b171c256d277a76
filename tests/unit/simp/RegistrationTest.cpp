// Deferred registration of input clauses: building the preprocessor's lists
// and queues in one pass must give exactly the state that registering every
// clause and variable on arrival gives, and nothing is built when
// preprocessing is skipped.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "SimpTestSupport.h"

using namespace simptest;
using cdcl::ClauseRef;
using cdcl::SimpSolver;

namespace {

// Adds random clauses of 2 to 5 literals with variables created on first
// mention, and units now and then (their propagation reorders the literals
// of stored clauses, which must not change the replayed arrival order).
void loadRandomInstance(SimpSolver& s, uint32_t seed, int variables, int clauseCount) {
  std::mt19937 rng(seed);
  for (int i = 0; i < clauseCount; i++) {
    std::vector<int> clause;
    int length = i % 17 == 16 ? 1 : 2 + int(rng() % 4);
    for (int k = 0; k < length; k++) {
      int v = 1 + int(rng() % uint32_t(variables));
      clause.push_back(rng() % 2 ? v : -v);
    }
    for (int d : clause) addVariables(s, d > 0 ? d : -d);
    addClause(s, clause);
  }
}

// Where the queue's layout differs, so does the order of removal.
std::vector<Variable> removalOrder(SimpSolver& s) {
  std::vector<Variable> order;
  while (!simpState(s).eliminationQueue.empty())
    order.push_back(simpState(s).eliminationQueue.removeFirst(s.eliminationOrder()));
  return order;
}

void expectSameRegistration(SimpSolver& eager, SimpSolver& deferred) {
  ASSERT_EQ(engineState(eager).clauses.size(), engineState(deferred).clauses.size());
  ASSERT_EQ(eager.variableCount(), deferred.variableCount());
  EXPECT_EQ(simpState(eager).touchedCount, simpState(deferred).touchedCount);
  for (Variable v = 0; v < eager.variableCount(); v++) {
    EXPECT_EQ(simpState(eager).touched[v], simpState(deferred).touched[v]);
    ASSERT_EQ(simpState(eager).occurrences[v].size(), simpState(deferred).occurrences[v].size()) << "variable " << v;
    for (int i = 0; i < simpState(eager).occurrences[v].size(); i++)
      EXPECT_EQ(simpState(eager).occurrences[v][i], simpState(deferred).occurrences[v][i]);
  }
  for (Literal l = 0; l < 2 * eager.variableCount(); l++)
    EXPECT_EQ(simpState(eager).literalOccurrenceCount[l], simpState(deferred).literalOccurrenceCount[l]);
  ASSERT_EQ(simpState(eager).subsumptionQueue.size(), simpState(deferred).subsumptionQueue.size());
  for (int i = 0; i < simpState(eager).subsumptionQueue.size(); i++)
    EXPECT_EQ(simpState(eager).subsumptionQueue[i], simpState(deferred).subsumptionQueue[i]);
  EXPECT_EQ(removalOrder(eager), removalOrder(deferred));
}

}  // namespace

TEST(SimpRegistration, DeferredBuildEqualsRegistrationOnArrival) {
  // With and without the implied check: it propagates at every clause.
  for (bool impliedCheck : {false, true}) {
    for (uint32_t seed = 1; seed <= 6; seed++) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " implied check " << impliedCheck);
      SimpSolver eager;
      simpState(eager).useImpliedCheck = impliedCheck;
      eager.registerPendingClauses();  // nothing pending: registers on arrival
      SimpSolver deferred;
      simpState(deferred).useImpliedCheck = impliedCheck;
      loadRandomInstance(eager, seed, 40, 150);
      loadRandomInstance(deferred, seed, 40, 150);
      ASSERT_TRUE(simpState(deferred).registrationPending);
      EXPECT_EQ(simpState(deferred).occurrences.size(), 0) << "nothing is built while loading";
      deferred.registerPendingClauses();
      expectSameRegistration(eager, deferred);
    }
  }
}

TEST(SimpRegistration, PreprocessingGivesTheSameResultEitherWay) {
  for (uint32_t seed = 10; seed <= 14; seed++) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    SimpSolver eager;
    eager.registerPendingClauses();
    SimpSolver deferred;
    loadRandomInstance(eager, seed, 30, 90);
    loadRandomInstance(deferred, seed, 30, 90);
    ASSERT_EQ(eager.runPreprocessing(false), deferred.runPreprocessing(false));
    EXPECT_EQ(engineState(eager).clauses.size(), engineState(deferred).clauses.size());
    for (Variable v = 0; v < eager.variableCount(); v++) EXPECT_EQ(eager.isEliminated(v), deferred.isEliminated(v));
    ASSERT_EQ(simpState(eager).eliminationStack.size(), simpState(deferred).eliminationStack.size());
    for (int i = 0; i < simpState(eager).eliminationStack.size(); i++)
      EXPECT_EQ(simpState(eager).eliminationStack[i], simpState(deferred).eliminationStack[i]);
  }
}

TEST(SimpRegistration, UnfreezingWhileLoadingRegistersFirst) {
  // Requeueing reads the counts and the queue, so they are built then, and
  // clauses after it register on arrival.
  SimpSolver s;
  addVariables(s, 3);
  addClause(s, {1, 2});
  s.freezeVariable(0, true);
  s.freezeVariable(0, false);
  EXPECT_FALSE(simpState(s).registrationPending);
  EXPECT_EQ(simpState(s).literalOccurrenceCount[lit(1)], 1);
  addClause(s, {-1, 3});
  EXPECT_EQ(simpState(s).literalOccurrenceCount[lit(-1)], 1);
  EXPECT_EQ(liveOccurrences(s, 0), 2);
}

TEST(SimpRegistration, NothingIsBuiltWhenPreprocessingIsSkipped) {
  // The cut-off looks only at the length of the input clause list, so one
  // clause listed many times stands in for a huge input.
  SimpSolver s;
  addVariables(s, 2);
  addClause(s, {1, 2});
  ClauseRef only = engineState(s).clauses[0];
  while (engineState(s).clauses.size() <= 4800000) engineState(s).clauses.push(only);
  engineState(s).attachedInputCount = engineState(s).clauses.size();  // listed, not watched
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(s.runPreprocessing(true));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "c Too many clauses... No preprocessing\n");
  EXPECT_FALSE(simpState(s).registrationPending);
  EXPECT_EQ(simpState(s).touchedCount, 0) << "no literal was registered";
  EXPECT_EQ(simpState(s).occurrences.size(), 0);
  EXPECT_TRUE(simpState(s).eliminationQueue.empty());
}
