// The records' consistency check behind the Debug build's assertions: it
// holds where propagation leaves the records, and finds counters that
// disagree with the assignment.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PbTestSupport.h"

namespace {

using namespace pbtest;

// At least 2 of (1, 2, 3), and 1 x4 + 1 x5 + 2 x6 >= 2, with -1 decided
// and nothing propagated yet.
std::unique_ptr<PseudoBooleanSolver> twoRecords() {
  auto s = makeSolver(6);
  CardinalityConstraint c = cardinality({1, 2, 3}, 2);
  EXPECT_TRUE(s->addAtLeast(c));
  WeightedConstraint w = weighted({4, 5, 6}, {1, 1, 2}, 2);
  EXPECT_TRUE(s->addWeighted(w));
  decide(*s, -1);
  return s;
}

TEST(PbRecordInvariants, HoldAtFixpointsAndAfterRepair) {
  auto s = twoRecords();
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  EXPECT_TRUE(s->recordsAreConsistent());
  // The weighted record starts with slack 1 + 1 + 2 - 2 = 2. Falsifying x6 costs 2 and leaves 0,
  // so x5 and x4 are both implied.
  decide(*s, -6);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  EXPECT_EQ(trailLiterals(*s), (std::vector<int>{-1, 2, 3, -6, 5, 4}));
  EXPECT_TRUE(s->recordsAreConsistent());
  // Level 1 keeps -1, 2 and 3 but undoes -6, 5 and 4. Falsifying x4 next must leave slack 2 - 1 =
  // 1, without the old charge for x6.
  backtrack(*s, 1);
  decide(*s, -4);
  ASSERT_EQ(propagateAll(*s), cdcl::noClause);
  EXPECT_TRUE(s->recordsAreConsistent()) << "the stale entry of -6 is dropped or ignored";
}

TEST(PbRecordInvariants, CountersThatDisagreeAreFound) {
  struct Fault {
    const char* name;
    std::function<void(PseudoBooleanSolver&)> inject;
  };
  // Every entry starts from the unpropagated state of twoRecords. The first changes nothing,
  // because the check must already fail while the false literal 1 is uncounted.
  const std::vector<Fault> faults = {
      {"false literal never counted", [](PseudoBooleanSolver&) {}},
      {"cardinality slack off by one",
       [](PseudoBooleanSolver& s) {
         propagateAll(s);
         pbState(s).cardinalityConstraints[0]->slack++;
       }},
      {"weighted slack off by one",
       [](PseudoBooleanSolver& s) {
         propagateAll(s);
         pbState(s).weightedConstraints[0]->slack--;
       }},
      {"tight record with an open literal",
       [](PseudoBooleanSolver& s) {
         // Counts literal 1 by hand: slack goes from 1 to 0 and both heads move to the end of the
         // trail. The counters then agree with each other, but 2 and 3 are still unassigned
         // although slack 0 requires them to be true.
         CardinalityConstraint& r = *pbState(s).cardinalityConstraints[0];
         r.falsified.push(lit(1));
         r.slack--;
         pbState(s).pbProcessed[0] = 1;
         pbState(s).pbHead = engineState(s).propagationHead = engineState(s).trail.size();
       }},
  };
  for (const Fault& fault : faults) {
    auto s = twoRecords();
    fault.inject(*s);
    EXPECT_FALSE(s->recordsAreConsistent()) << fault.name;
  }
}

}  // namespace
