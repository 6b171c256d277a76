// Clause registration, backward subsumption, strengthening and the
// subsumption queue of the preprocessor.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "SimpTestSupport.h"
#include "options/OptionTable.h"

using namespace simptest;
using cdcl::ClauseRef;
using cdcl::SimpSolver;

// The constructor reads the global option values once, so a solver keeps what was set at its
// construction even after the globals change.
TEST(SimpConstruction, CopiesTheOptionsAndStartsActive) {
  int32_t savedGrow = cdcl::options::grow.current;
  bool savedAsymm = cdcl::options::asymm.current;
  cdcl::options::grow.current = 7;
  cdcl::options::asymm.current = true;
  SimpSolver s;
  // The globals are put back before any check, so other tests in the same process see the usual
  // values whatever the outcome here.
  cdcl::options::grow.current = savedGrow;
  cdcl::options::asymm.current = savedAsymm;

  EXPECT_EQ(simpState(s).growthAllowance, 7);
  EXPECT_TRUE(simpState(s).useAsymmetricBranching);
  EXPECT_EQ(simpState(s).subsumptionSizeLimit, 1000);
  EXPECT_EQ(simpState(s).resolventSizeLimit, 20);
  EXPECT_TRUE(simpState(s).preprocessingActive);
  // Both engine settings hold only while preprocessing is active; a run that switches it off
  // reverses them.
  EXPECT_FALSE(engineState(s).removeSatisfiedInputs);
  EXPECT_TRUE(engineState(s).arena.withSignatures);
  // The probe is a one-literal clause whose literal is still undefined. Backward subsumption puts
  // root literals into it so that they can be compared like ordinary clauses. It lives in the
  // arena but not in the clause list, which is why that list is empty.
  const cdcl::Clause& probe = engineState(s).arena[simpState(s).rootUnitProbe];
  EXPECT_EQ(probe.size, 1u);
  EXPECT_EQ(probe[0], cdcl::undefinedLiteral);
  EXPECT_TRUE(engineState(s).clauses.empty());
}

TEST(SimpClauseRegistration, OnlyStoredClausesEnterTheLists) {
  SimpSolver s;
  addVariables(s, 3);
  s.registerPendingClauses();  // from here on every clause registers on arrival
  // This assignment makes variable 0 true at the root, which is what satisfies the next clause and
  // falsifies -1 further down.
  EXPECT_TRUE(addClause(s, {1}));      // unit: assigned, not stored
  EXPECT_TRUE(addClause(s, {1, 2}));   // satisfied
  EXPECT_TRUE(addClause(s, {2, -2}));  // tautology
  EXPECT_EQ(engineState(s).clauses.size(), 0);
  EXPECT_EQ(simpState(s).touchedCount, 0);
  EXPECT_TRUE(simpState(s).subsumptionQueue.empty());
  for (Variable v = 0; v < 3; v++) EXPECT_EQ(simpState(s).occurrences[v].size(), 0);
  for (Literal l = 0; l < 6; l++) EXPECT_EQ(simpState(s).literalOccurrenceCount[l], 0);

  // The false literal is dropped by the engine; the rest is registered.
  EXPECT_TRUE(addClause(s, {-1, 2, 3}));
  ASSERT_EQ(engineState(s).clauses.size(), 1);
  ClauseRef ref = engineState(s).clauses[0];
  EXPECT_EQ(clauseLiterals(s, ref), (std::vector<int>{2, 3}));
  // Registration works on the stored literals, not on those passed in, so variable 0 gets no entry
  // although the caller's clause named it.
  EXPECT_EQ(simpState(s).occurrences[0].size(), 0);
  ASSERT_EQ(simpState(s).occurrences[1].size(), 1);
  EXPECT_EQ(simpState(s).occurrences[1][0], ref);
  EXPECT_EQ(simpState(s).occurrences[2][0], ref);
  EXPECT_EQ(simpState(s).literalOccurrenceCount[lit(2)], 1);
  EXPECT_EQ(simpState(s).literalOccurrenceCount[lit(-2)], 0);
  EXPECT_EQ(simpState(s).literalOccurrenceCount[lit(-1)], 0);
  EXPECT_EQ(simpState(s).touched[1], 1);
  EXPECT_EQ(simpState(s).touched[0], 0);
  // Counts variables, not occurrences: variables 1 and 2 are marked.
  EXPECT_EQ(simpState(s).touchedCount, 2);
  ASSERT_EQ(simpState(s).subsumptionQueue.size(), 1);
  EXPECT_EQ(simpState(s).subsumptionQueue.peek(), ref);
  // Each variable sets the bit of its index: {2, 3} holds variables 1 and 2, giving binary 110. A
  // bit 0 here would mean the dropped literal had been included.
  EXPECT_EQ(engineState(s).arena[ref].signature(), (1u << 1) | (1u << 2));
}

TEST(SimpClauseRegistration, ImpliedCheckSkipsClausesThatPropagationProves) {
  SimpSolver s;
  simpState(s).useImpliedCheck = true;
  addVariables(s, 3);
  ASSERT_TRUE(addClause(s, {1, 2}));
  ASSERT_TRUE(addClause(s, {-2, 3}));
  EXPECT_TRUE(addClause(s, {1, 3}));  // -1 gives 2, then 3: implied
  EXPECT_EQ(engineState(s).clauses.size(), 2);
  s.registerPendingClauses();
  // Only {1, 2} mentions variable 0; the skipped {1, 3} never reached the clause list, so the
  // deferred build cannot see it.
  EXPECT_EQ(simpState(s).occurrences[0].size(), 1);
  // Assuming -1 and 3 gives 2, which agrees with {-2, 3}. No conflict arises, so the clause is
  // stored.
  EXPECT_TRUE(addClause(s, {1, -3}));  // not implied
  EXPECT_EQ(engineState(s).clauses.size(), 3);
  // The checks leave no trace on the trail.
  EXPECT_EQ(s.decisionLevel(), 0);
  EXPECT_EQ(engineState(s).trail.size(), 0);
  for (Variable v = 0; v < 3; v++) EXPECT_TRUE(cdcl::isUndefined(s.valueOf(v)));

  // Control run without the check: the implied clause {1, 3} is kept as a third one.
  SimpSolver plain;
  addVariables(plain, 3);
  addClause(plain, {1, 2});
  addClause(plain, {-2, 3});
  addClause(plain, {1, 3});
  EXPECT_EQ(engineState(plain).clauses.size(), 3);
}

TEST(SimpSubsumption, StrengthenedBinaryBecomesAUnit) {
  SimpSolver s;
  addVariables(s, 4);
  addClause(s, {1, 2});
  addClause(s, {1, -2});
  addClause(s, {-1, 3, 4});
  // The references are saved up front because the checks need to look at clauses after they have
  // been deleted.
  ClauseRef ab = engineState(s).clauses[0], aNotB = engineState(s).clauses[1], third = engineState(s).clauses[2];

  // {1, 2} and {1, -2} differ only in the sign of 2, so the second shrinks to the single literal
  // 1. That is assigned at the root instead of being kept as a clause, and is then itself used as
  // a subsumer.
  ASSERT_TRUE(s.subsumeBackward());
  EXPECT_EQ(s.valueOfLiteral(lit(1)), cdcl::valueTrue);
  EXPECT_EQ(s.levelOf(0), 0);
  EXPECT_FALSE(isLive(s, aNotB));
  EXPECT_FALSE(isLive(s, ab));  // removed by the new root literal
  // The root literal also strengthened the clause with its negation.
  ASSERT_TRUE(isLive(s, third));
  EXPECT_EQ(clauseLiterals(s, third), (std::vector<int>{3, 4}));
  EXPECT_EQ(simpState(s).literalOccurrenceCount[lit(-1)], 0);
  EXPECT_EQ(simpState(s).literalOccurrenceCount[lit(1)], 0);
  // The scan position has reached the end of the trail, so every root literal has been matched
  // against the clauses and a later call starts with new ones only.
  EXPECT_EQ(simpState(s).rootTrailScanned, engineState(s).trail.size());
  EXPECT_TRUE(simpState(s).subsumptionQueue.empty());
}

TEST(SimpSubsumption, ContradictoryBinariesMakeItFail) {
  SimpSolver s;
  addVariables(s, 2);
  addClause(s, {1, 2});
  addClause(s, {1, -2});
  addClause(s, {-1, 2});
  addClause(s, {-1, -2});
  // The first pair yields 1 and the second pair -1, so failure here means the formula is
  // unsatisfiable.
  EXPECT_FALSE(s.subsumeBackward());
}

TEST(SimpSubsumption, SelfSubsumptionRemovesOneLiteralAndItsOccurrence) {
  SimpSolver s;
  addVariables(s, 3);
  addClause(s, {1, 2});
  addClause(s, {-1, 2, 3});
  ClauseRef longer = engineState(s).clauses[1];
  // {1, 2} matches {-1, 2, 3} except for the sign of 1. Resolving them gives {2, 3}, a subset of
  // the longer clause, so -1 can be dropped from it in place.
  ASSERT_TRUE(s.subsumeBackward());
  ASSERT_TRUE(isLive(s, longer));
  EXPECT_EQ(clauseLiterals(s, longer), (std::vector<int>{2, 3}));
  EXPECT_EQ(simpState(s).literalOccurrenceCount[lit(-1)], 0);
  EXPECT_EQ(liveOccurrences(s, 0), 1);
  // The clause is still live, so a leftover entry would not be filtered out as deleted and would
  // claim that it contains variable 0.
  for (int i = 0; i < simpState(s).occurrences[0].size(); i++) EXPECT_NE(simpState(s).occurrences[0][i], longer);
  // The signature has to follow the shorter clause. A leftover bit 0 would make the subset filter
  // reject clauses that {2, 3} really subsumes.
  EXPECT_EQ(engineState(s).arena[longer].signature(), (1u << 1) | (1u << 2));
  // Now binary: watched as a two-literal clause, no longer as a long one.
  auto watchersOf = [&](cdcl::WatchFamily& family) {
    int count = 0;
    // Six literals cover both signs of the three variables, so a watcher left under any literal is
    // counted.
    for (Literal l = 0; l < 6; l++)
      for (int i = 0; i < family[l].size(); i++) count += family[l][i].ref == longer;
    return count;
  };
  // Two watchers, one for each watched literal. Shrinking from three literals to two has to move
  // the clause between the families; staying in both would propagate it twice.
  EXPECT_EQ(watchersOf(engineState(s).binaryWatches), 2);
  EXPECT_EQ(watchersOf(engineState(s).longWatches), 0);
}

TEST(SimpSubsumption, EqualClausesTheFirstQueuedRemovesTheOther) {
  SimpSolver s;
  addVariables(s, 3);
  // The same literals in another order: clauses are compared as sets.
  addClause(s, {3, 1, 2});
  addClause(s, {1, 2, 3});
  ASSERT_TRUE(s.subsumeBackward());
  // The deleted twin is still in the queue when its turn comes and must be passed over; otherwise
  // each copy would remove the other.
  EXPECT_TRUE(isLive(s, engineState(s).clauses[0]));
  EXPECT_FALSE(isLive(s, engineState(s).clauses[1]));
}

TEST(SimpSubsumption, SubsetRemovesEverySuperset) {
  SimpSolver s;
  addVariables(s, 5);
  addClause(s, {1, 2, 3});
  addClause(s, {1, 2, 4, 5});
  // The subset arrives last, so the larger clauses are taken from the queue first and find
  // nothing. Subsumption looks from the small clause back at its supersets, whatever their age.
  addClause(s, {1, 2});
  ClauseRef a = engineState(s).clauses[0], b = engineState(s).clauses[1], small = engineState(s).clauses[2];
  ASSERT_TRUE(s.subsumeBackward());
  EXPECT_FALSE(isLive(s, a));
  EXPECT_FALSE(isLive(s, b));
  EXPECT_TRUE(isLive(s, small));
}

// One row of the limit test: a candidate is examined when its size is strictly below the limit,
// and a limit of -1 examines all sizes.
struct SizeLimitCase {
  int limit;
  int candidateSize;
  bool examined;
};

class SimpSubsumptionLimit : public ::testing::TestWithParam<SizeLimitCase> {};

// A root literal removes the clauses with it and strengthens those with its
// negation, but only among candidates below the size limit.
TEST_P(SimpSubsumptionLimit, RootLiteralReachesOnlyCandidatesBelowTheLimit) {
  const SizeLimitCase& param = GetParam();
  SimpSolver s;
  simpState(s).subsumptionSizeLimit = param.limit;
  // The highest number used is 2 * candidateSize + 5, the end of the second tail, so the variables
  // suffice. With size 4 the large clauses are {-1, 7, 8, 9} and {1, 11, 12, 13}.
  addVariables(s, 2 * param.candidateSize + 8);
  // These two short clauses lie below every limit in the table, so they show that the root literal
  // was processed even when the large ones are skipped.
  addClause(s, {1, 5});
  addClause(s, {-1, 2, 3});
  // Two large clauses over disjoint tails, so they do not meet each other.
  std::vector<int> large{-1};
  for (int i = 0; i < param.candidateSize - 1; i++) large.push_back(7 + i);
  addClause(s, large);
  std::vector<int> largePositive{1};
  for (int i = 0; i < param.candidateSize - 1; i++) largePositive.push_back(7 + param.candidateSize + i);
  addClause(s, largePositive);
  ClauseRef withLiteral = engineState(s).clauses[0], withNegation = engineState(s).clauses[1];
  ClauseRef bigNegation = engineState(s).clauses[2], bigLiteral = engineState(s).clauses[3];
  ASSERT_EQ(int(engineState(s).arena[bigNegation].size), param.candidateSize);
  // Subsumption among the input first, then the root literal arrives.
  ASSERT_TRUE(s.subsumeBackward());
  ASSERT_TRUE(isLive(s, bigNegation));

  ASSERT_TRUE(addClause(s, {1}));
  ASSERT_TRUE(s.subsumeBackward());
  EXPECT_FALSE(isLive(s, withLiteral));
  EXPECT_EQ(clauseLiterals(s, withNegation), (std::vector<int>{2, 3}));
  if (param.examined) {
    EXPECT_EQ(int(engineState(s).arena[bigNegation].size), param.candidateSize - 1);
    EXPECT_FALSE(isLive(s, bigLiteral));
  } else {
    // Skipping a large clause is harmless to the meaning: with 1 true at the root, its false
    // literal or its being satisfied is merely not cleaned up.
    EXPECT_EQ(int(engineState(s).arena[bigNegation].size), param.candidateSize);
    EXPECT_TRUE(isLive(s, bigLiteral));
  }
}

// The rows sit on both sides of the strict comparison: size 1000 at limit 1000 is out and 999 is
// in; size 4 is out at limit 4 and in at limit 5.
INSTANTIATE_TEST_SUITE_P(SimpBoundary, SimpSubsumptionLimit,
                         ::testing::Values(SizeLimitCase{1000, 1000, false}, SizeLimitCase{1000, 999, true},
                                           SizeLimitCase{-1, 1000, true}, SizeLimitCase{4, 4, false},
                                           SizeLimitCase{5, 4, true}),
                         [](const ::testing::TestParamInfo<SizeLimitCase>& row) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the minus sign of -1 cannot appear. A row reads like
                           // Limit1000Size999.
                           std::string limit = row.param.limit < 0 ? "NoLimit" : "Limit" + std::to_string(row.param.limit);
                           return limit + "Size" + std::to_string(row.param.candidateSize);
                         });

TEST(SimpSubsumption, InterruptAbandonsTheQueueWithoutFailing) {
  SimpSolver s;
  addVariables(s, 3);
  addClause(s, {1, 2});
  addClause(s, {1, 2, 3});
  addClause(s, {-1});
  s.requestInterrupt();
  EXPECT_TRUE(s.subsumeBackward());
  EXPECT_TRUE(simpState(s).subsumptionQueue.empty());
  // Abandoned work is marked as done: the queue is emptied and the root literals count as scanned,
  // so a later call does not resume them.
  EXPECT_EQ(simpState(s).rootTrailScanned, engineState(s).trail.size());
  // {1, 2} subsumes this clause; its survival shows that the queue was dropped and not worked off.
  EXPECT_TRUE(isLive(s, engineState(s).clauses[1]));
}

TEST(SimpSubsumption, TouchedClausesAreQueuedOnce) {
  SimpSolver s;
  addVariables(s, 4);
  addClause(s, {1, 2});
  addClause(s, {2, 3});
  addClause(s, {3, 4});
  // Draining the queue leaves the touched marks from registration in place, and
  // queueTouchedClauses starts from those marks.
  ASSERT_TRUE(s.subsumeBackward());
  ASSERT_TRUE(simpState(s).subsumptionQueue.empty());
  // Variables 2 and 3 are both touched: their shared clause goes in once,
  // and a clause already queued is not queued again.
  simpState(s).subsumptionQueue.push(engineState(s).clauses[1]);
  s.queueTouchedClauses();
  // Exactly the three clauses. Without the duplicate check, {2, 3} would come in again through the
  // lists of both its variables, on top of the entry pushed by hand.
  EXPECT_EQ(simpState(s).subsumptionQueue.size(), 3);
  EXPECT_EQ(simpState(s).touchedCount, 0);
  for (Variable v = 0; v < 4; v++) EXPECT_EQ(simpState(s).touched[v], 0);
  for (int i = 0; i < engineState(s).clauses.size(); i++)
    EXPECT_TRUE(engineState(s).arena[engineState(s).clauses[i]].isLive());
}

TEST(SimpClauseQueue, GrowsByHalfAndKeepsFifoOrderAcrossTheWrap) {
  cdcl::ClauseQueue queue;
  EXPECT_EQ(queue.bufferSize(), 1);
  std::vector<int> sizes;
  for (int i = 0; i < 12; i++) {
    queue.push(ClauseRef(i));
    if (sizes.empty() || sizes.back() != queue.bufferSize()) sizes.push_back(queue.bufferSize());
  }
  // The buffer grows as soon as a push fills it, so one slot stays free and a full ring is never
  // mistaken for an empty one. The sizes follow (3n + 1) / 2 rounded down: 5 gives 8, 8 gives 12,
  // and the twelfth push fills 12 and gives 18.
  EXPECT_EQ(sizes, (std::vector<int>{2, 3, 5, 8, 12, 18}));

  cdcl::ClauseQueue ring;
  std::deque<ClauseRef> reference;
  ClauseRef next = 0;
  for (int round = 0; round < 200; round++) {
    // Pushes average 3 a round and pops at most 2, so the queue slowly lengthens while its front
    // keeps moving. That makes the contents wrap around the buffer end and forces growth while
    // they are wrapped.
    int pushes = round % 7, pops = (round * 3) % 5;
    for (int k = 0; k < pushes; k++) {
      ring.push(next);
      reference.push_back(next++);
    }
    for (int k = 0; k < pops && !reference.empty(); k++) {
      ASSERT_EQ(ring.peek(), reference.front());
      ring.pop();
      reference.pop_front();
    }
    ASSERT_EQ(ring.size(), int(reference.size()));
    // Indexing counts from the front of the queue, not from the start of the buffer, so ring[0] is
    // the next clause to be popped.
    for (int k = 0; k < ring.size(); k++) ASSERT_EQ(ring[k], reference[k]);
  }
  ring.clear();
  EXPECT_TRUE(ring.empty());
  EXPECT_EQ(ring.bufferSize(), 1);
}

TEST(SimpGarbage, CompactionKeepsListsQueueAndProbeUsable) {
  SimpSolver s;
  addVariables(s, 6);
  addClause(s, {1, 2, 3});
  addClause(s, {1, 2});
  addClause(s, {-1, 4, 5});
  addClause(s, {2, 5, 6});
  ASSERT_TRUE(s.subsumeBackward());  // removes {1, 2, 3}
  ASSERT_GT(engineState(s).arena.wasted, 0u);
  // Deleting a clause only marks it: it keeps its place in the clause list until the collection,
  // so index 0 still names {1, 2, 3} here.
  simpState(s).subsumptionQueue.push(engineState(s).clauses[0]);  // a deleted clause left in the queue
  simpState(s).subsumptionQueue.push(engineState(s).clauses[1]);
  s.collectGarbage();
  EXPECT_EQ(engineState(s).arena.wasted, 0u);
  EXPECT_TRUE(engineState(s).arena.withSignatures);
  ASSERT_EQ(engineState(s).clauses.size(), 3);
  ASSERT_EQ(simpState(s).subsumptionQueue.size(), 1);
  // With the deleted clause gone the others move down, so {1, 2} is now at index 0. The queue
  // entry must hold its new reference, since the collection moves clauses.
  EXPECT_EQ(simpState(s).subsumptionQueue.peek(), engineState(s).clauses[0]);
  EXPECT_EQ(clauseLiterals(s, engineState(s).clauses[0]), (std::vector<int>{1, 2}));
  for (Variable v = 0; v < 6; v++)
    for (int i = 0; i < simpState(s).occurrences[v].size(); i++) {
      std::vector<int> lits = clauseLiterals(s, simpState(s).occurrences[v][i]);
      bool found = false;
      // A reference that was not updated would decode some other clause or stray words, so each
      // listed clause must contain the list's variable in either sign.
      for (int l : lits) found = found || (l == v + 1 || l == -(v + 1));
      EXPECT_TRUE(found);
    }
  // The relocated probe still carries root literals.
  ASSERT_TRUE(addClause(s, {2}));
  ASSERT_TRUE(s.subsumeBackward());
  EXPECT_FALSE(isLive(s, engineState(s).clauses[0]));
  EXPECT_FALSE(isLive(s, engineState(s).clauses[2]));
  EXPECT_TRUE(isLive(s, engineState(s).clauses[1]));
}

TEST(SimpClone, CopyIsIndependentOfTheOriginal) {
  auto original = std::make_unique<SimpSolver>();
  addVariables(*original, 4);
  addClause(*original, {1, 2});
  addClause(*original, {-1, 3});
  addClause(*original, {2, 3, 4});
  // clone returns a pointer to the engine's base type and hands over ownership, hence the cast
  // back before it is stored.
  std::unique_ptr<SimpSolver> copy(static_cast<SimpSolver*>(original->clone()));
  // Destroying the original first means that anything in the copy still pointing into it would be
  // dangling during the run below.
  original.reset();
  // The copy's heap must read the copy's counts.
  ASSERT_TRUE(copy->runPreprocessing(true));
  EXPECT_FALSE(simpState(*copy).preprocessingActive);
  int eliminated = 0;
  for (Variable v = 0; v < 4; v++) eliminated += copy->isEliminated(v);
  // Which variables go depends on the elimination order, so only some progress is required;
  // literals 2, 3 and 4 are pure, so there is something to eliminate.
  EXPECT_GT(eliminated, 0);
}
