// Watching stored clauses in bulk leaves every watch list exactly as
// watching each clause on arrival does: the same entries in the same order,
// in both families. One engine watches each clause as it is added, the other
// stores whole batches and watches them at once; large batches are counted
// and filled, small ones attached clause by clause. Batches land on empty
// lists, on lists that already hold entries, on lists of variables created
// since, and after a search has learnt clauses and moved watches.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/ParallelParts.h"

namespace {

using namespace cdcl;
using enginetest::addClause;
using enginetest::addVariables;
using enginetest::lit;
using enginetest::runSearch;
using enginetest::Solver;

// Stores the clause as a reader does; it is watched with the next batch.
bool store(Solver& s, const std::vector<int>& clause) {
  engineState(s).scratchClause.clear();
  for (int x : clause) engineState(s).scratchClause.push(lit(x));
  return s.addClauseVector(engineState(s).scratchClause);
}

// Clauses of two to six literals, with repeated literals, tautologies and
// whole clauses repeated now and then.
std::vector<std::vector<int>> randomBatch(std::mt19937& rng, int variables, int count, int binaryPercent) {
  std::vector<std::vector<int>> batch;
  while (int(batch.size()) < count) {
    if (!batch.empty() && rng() % 20 == 0) {
      batch.push_back(batch[rng() % batch.size()]);
      continue;
    }
    const int length = int(rng() % 100) < binaryPercent ? 2 : 3 + int(rng() % 4);
    std::vector<int> clause;
    for (int k = 0; k < length; k++) {
      const int v = 1 + int(rng() % uint32_t(variables));
      clause.push_back(rng() % 2 ? v : -v);
    }
    if (rng() % 10 == 0) clause.push_back(clause[0]);
    if (rng() % 25 == 0) clause.push_back(-clause[1]);
    batch.push_back(clause);
  }
  return batch;
}

void expectSameWatches(Solver& eager, Solver& bulk) {
  for (Solver* s : {&eager, &bulk}) {
    s->attachPendingClauses();
    engineState(*s).longWatches.purgeDirty(engineState(*s).arena);
    engineState(*s).binaryWatches.purgeDirty(engineState(*s).arena);
    EXPECT_TRUE(s->watchesAreConsistent());
  }
  ASSERT_EQ(engineState(eager).clauses.size(), engineState(bulk).clauses.size());
  EXPECT_EQ(engineState(eager).inputLiteralCount, engineState(bulk).inputLiteralCount);
  EXPECT_EQ(engineState(eager).trail.size(), engineState(bulk).trail.size());
  for (bool binary : {false, true}) {
    const WatchFamily& a = binary ? engineState(eager).binaryWatches : engineState(eager).longWatches;
    const WatchFamily& b = binary ? engineState(bulk).binaryWatches : engineState(bulk).longWatches;
    ASSERT_EQ(a.literalCount(), b.literalCount());
    for (Literal l = 0; l < a.literalCount(); l++) {
      ASSERT_EQ(a[l].size(), b[l].size()) << (binary ? "binary" : "long") << " list of literal " << l;
      for (int k = 0; k < a[l].size(); k++) {
        ASSERT_EQ(a[l][k].ref, b[l][k].ref) << "literal " << l << " entry " << k;
        ASSERT_EQ(a[l][k].guard, b[l][k].guard) << "literal " << l << " entry " << k;
      }
    }
  }
}

struct BatchCase {
  const char* name;
  int variables;  // before the first batch; each later batch adds a few
  int batches;
  int clausesPerBatch;  // 4 x this against 2 x variables decides counting
  int binaryPercent;
  bool searchBetween;  // a search between batches (learnt clauses, moved watches)
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class EngineBulkAttach : public testing::TestWithParam<BatchCase> {};

TEST_P(EngineBulkAttach, ListsEqualWatchingEachClauseOnArrival) {
  const BatchCase& c = GetParam();
  int learnt = 0;
  for (uint32_t seed = 1; seed <= 3; seed++) {
    SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
    std::mt19937 rng(seed);
    Solver eager, bulk;
    int variables = c.variables;
    for (int batch = 0; batch < c.batches; batch++) {
      addVariables(eager, variables);
      addVariables(bulk, variables);
      bool consistent = true;
      for (const std::vector<int>& clause : randomBatch(rng, variables, c.clausesPerBatch, c.binaryPercent)) {
        const bool expected = addClause(eager, clause);  // watched at once
        ASSERT_EQ(store(bulk, clause), expected);
        if (!expected) consistent = false;
        if (!consistent) break;
      }
      expectSameWatches(eager, bulk);
      if (!consistent) break;
      if (c.searchBetween) {
        ASSERT_EQ(runSearch(eager), runSearch(bulk));
        eager.backtrackTo(0);
        bulk.backtrackTo(0);
        ASSERT_EQ(engineState(eager).learntClauses.size(), engineState(bulk).learntClauses.size());
        learnt += engineState(bulk).learntClauses.size();
        expectSameWatches(eager, bulk);
      }
      variables += 3;
    }
  }
  if (c.searchBetween) {
    EXPECT_GT(learnt, 0);
  }
}

// A batch is counted when it has more clauses than a quarter of the
// literals (60 variables: 30 clauses).
INSTANTIATE_TEST_SUITE_P(Batches, EngineBulkAttach,
                         testing::Values(BatchCase{"one counted batch, long and binary", 60, 1, 900, 30, false},
                                         BatchCase{"counted batches onto filled lists", 60, 4, 250, 30, false},
                                         BatchCase{"mostly binary clauses", 200, 3, 150, 90, false},
                                         BatchCase{"batches attached clause by clause", 60, 6, 12, 30, false},
                                         BatchCase{"batches after searches", 40, 4, 120, 20, true}),
                         [](const testing::TestParamInfo<BatchCase>& param) {
                           return "Case" + std::to_string(param.index);
                         });

// A batch whose watch region grows by more than 16 MiB: its pages are made
// present in parts, on threads and, with threads refused, on the caller.
TEST(EngineBulkAttach, LargeBatchPopulatedInPartsEqualsWatchingOnArrival) {
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(testing::Message() << "threads refused: " << refuse);
    refusePartThreadsForTesting(refuse);
    std::mt19937 rng(7);
    Solver eager, bulk;
    addVariables(eager, 200000);
    addVariables(bulk, 200000);
    for (const std::vector<int>& clause : randomBatch(rng, 200000, 1200000, 10)) {
      const bool expected = addClause(eager, clause);
      ASSERT_TRUE(expected);
      ASSERT_EQ(store(bulk, clause), expected);
    }
    expectSameWatches(eager, bulk);
    refusePartThreadsForTesting(false);
  }
}

}  // namespace
