// The IPAMIR contract through the C functions only: incremental scenarios,
// weight limits, the terminate callback, many objects on several threads,
// and random incremental sessions against brute force.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "support/BruteForce.h"
#include "tessar/ipamir.h"

namespace {

using Clause = std::vector<int>;

struct Session {
  void* solver = ipamir_init();
  ~Session() { ipamir_release(solver); }
  void hard(const Clause& clause) {
    for (int l : clause) ipamir_add_hard(solver, l);
    ipamir_add_hard(solver, 0);
  }
};

TEST(LibraryIpamir, IncrementalScenarios) {
  EXPECT_STREQ(ipamir_signature(), "tessar");
  Session s;
  s.hard({1, 2});
  ipamir_add_soft_lit(s.solver, 1, 3);
  ipamir_add_soft_lit(s.solver, 2, 5);
  ASSERT_EQ(ipamir_solve(s.solver), 30);
  EXPECT_EQ(ipamir_val_obj(s.solver), 3u);
  EXPECT_EQ(ipamir_val_lit(s.solver, 1), 1);
  EXPECT_EQ(ipamir_val_lit(s.solver, 2), -2);
  // A second call replaces the weight.
  ipamir_add_soft_lit(s.solver, 1, 10);
  ASSERT_EQ(ipamir_solve(s.solver), 30);
  EXPECT_EQ(ipamir_val_obj(s.solver), 5u);
  EXPECT_EQ(ipamir_val_lit(s.solver, 2), 2);
  // Assuming a soft literal's negation hardens it for one solve only.
  ipamir_assume(s.solver, -2);
  ASSERT_EQ(ipamir_solve(s.solver), 30);
  EXPECT_EQ(ipamir_val_obj(s.solver), 10u);
  ASSERT_EQ(ipamir_solve(s.solver), 30);
  EXPECT_EQ(ipamir_val_obj(s.solver), 5u);
  // Assumptions that the hard clauses refute: no solution, once.
  ipamir_assume(s.solver, -1);
  ipamir_assume(s.solver, -2);
  EXPECT_EQ(ipamir_solve(s.solver), 20);
  EXPECT_EQ(ipamir_solve(s.solver), 30);
  // A soft literal on a new variable, and a variable used nowhere else.
  ipamir_add_soft_lit(s.solver, -7, 2);
  ASSERT_EQ(ipamir_solve(s.solver), 30);
  EXPECT_EQ(ipamir_val_obj(s.solver), 5u);
  EXPECT_EQ(ipamir_val_lit(s.solver, 7), 7);
  s.hard({-1});
  s.hard({-2});
  EXPECT_EQ(ipamir_solve(s.solver), 20);
}

TEST(LibraryIpamir, WeightsMustStayBelowTheLargestSignedValue) {
  const uint64_t largest = uint64_t(INT64_MAX);
  {
    Session s;
    ipamir_add_soft_lit(s.solver, 1, largest - 1);
    ASSERT_EQ(ipamir_solve(s.solver), 30);
    EXPECT_EQ(ipamir_val_obj(s.solver), 0u);
    s.hard({1});
    ASSERT_EQ(ipamir_solve(s.solver), 30);
    EXPECT_EQ(ipamir_val_obj(s.solver), largest - 1);
    ipamir_add_soft_lit(s.solver, 2, 1);  // the total reaches the limit
    EXPECT_EQ(ipamir_solve(s.solver), 40);
    ipamir_add_soft_lit(s.solver, 2, 0);  // replaced: the total is fine again
    EXPECT_EQ(ipamir_solve(s.solver), 30);
  }
  for (uint64_t weight : {largest, largest + 1, ~uint64_t(0)}) {
    Session s;
    ipamir_add_soft_lit(s.solver, 1, weight);
    EXPECT_EQ(ipamir_solve(s.solver), 40) << weight;
  }
}

int stopAtOnce(void*) { return 1; }
int neverStop(void*) { return 0; }

TEST(LibraryIpamir, TerminateStopsTheSolve) {
  // Eleven pigeons, ten holes as soft choices: every model is expensive to
  // improve on, and the callback stops the solve at its first poll.
  Session s;
  const int holes = 10;
  auto var = [&](int p, int h) { return p * holes + h + 1; };
  for (int p = 0; p <= holes; p++) {
    Clause c;
    for (int h = 0; h < holes; h++) c.push_back(var(p, h));
    s.hard(c);
  }
  for (int h = 0; h < holes; h++)
    for (int p = 0; p <= holes; p++)
      for (int q = p + 1; q <= holes; q++) {
        // Two pigeons in one hole cost 1: the relaxation of the pigeonhole.
        int shared = var(holes + 1, 0) + h * (holes + 1) * (holes + 1) + p * (holes + 1) + q;
        s.hard({-var(p, h), -var(q, h), shared});
        ipamir_add_soft_lit(s.solver, shared, 1);
      }
  ipamir_set_terminate(s.solver, nullptr, stopAtOnce);
  int status = ipamir_solve(s.solver);
  EXPECT_TRUE(status == 0 || status == 10) << status;
  if (status == 10) {
    EXPECT_GE(ipamir_val_obj(s.solver), 1u);
  }

  // A callback that never stops changes nothing.
  Session small;
  small.hard({1, 2});
  ipamir_add_soft_lit(small.solver, 1, 2);
  ipamir_add_soft_lit(small.solver, 2, 1);
  ipamir_set_terminate(small.solver, nullptr, neverStop);
  EXPECT_EQ(ipamir_solve(small.solver), 30);
  EXPECT_EQ(ipamir_val_obj(small.solver), 1u);
}

// Brute force over n variables: the least cost of a model of the hard
// clauses and the assumptions, or -1 when there is none.
int64_t bruteForceOptimum(const std::vector<Clause>& hard, const std::map<int, uint64_t>& soft,
                          const std::vector<int>& assumed, int n) {
  int64_t best = -1;
  for (uint32_t a = 0; a < (1u << n); a++) {
    auto isTrue = [&](int l) { return (((a >> (std::abs(l) - 1)) & 1) != 0) == (l > 0); };
    bool ok = testsupport::satisfiedBy(hard, a);
    for (int l : assumed) ok = ok && isTrue(l);
    if (!ok) continue;
    int64_t cost = 0;
    for (auto [l, w] : soft)
      if (isTrue(l)) cost += int64_t(w);
    if (best < 0 || cost < best) best = cost;
  }
  return best;
}

TEST(LibraryIpamir, RandomIncrementalSessionsAgreeWithBruteForce) {
  std::mt19937 random(4242);
  for (int session = 0; session < 120; session++) {
    const int n = 3 + int(random() % 8);
    auto randomLiteral = [&] { return (int(random() % n) + 1) * (random() % 2 ? 1 : -1); };
    Session s;
    std::vector<Clause> hard;
    std::map<int, uint64_t> soft;
    for (int round = 0; round < 6; round++) {
      for (int i = int(random() % n); i > 0; i--) {
        Clause c;
        for (int k = 1 + int(random() % 3); k > 0; k--) c.push_back(randomLiteral());
        hard.push_back(c);
        s.hard(c);
      }
      for (int i = int(random() % 4); i > 0; i--) {
        int l = randomLiteral();
        uint64_t w = 1 + random() % (random() % 2 ? 3 : 40);
        soft[l] = w;
        ipamir_add_soft_lit(s.solver, l, w);
      }
      std::vector<int> assumed;
      for (int i = int(random() % 3); i > 0; i--) {
        assumed.push_back(randomLiteral());
        ipamir_assume(s.solver, assumed.back());
      }
      int64_t expected = bruteForceOptimum(hard, soft, assumed, n);
      int status = ipamir_solve(s.solver);
      if (expected < 0) {
        ASSERT_EQ(status, 20) << "session " << session << " round " << round;
        continue;
      }
      ASSERT_EQ(status, 30) << "session " << session << " round " << round;
      EXPECT_EQ(int64_t(ipamir_val_obj(s.solver)), expected);
      // The solution itself: hard clauses, assumptions, and its cost.
      auto isTrue = [&](int l) { return ipamir_val_lit(s.solver, l) == l; };
      for (const Clause& c : hard) {
        bool satisfied = false;
        for (int l : c) satisfied = satisfied || isTrue(l);
        EXPECT_TRUE(satisfied);
      }
      for (int l : assumed) EXPECT_TRUE(isTrue(l));
      int64_t cost = 0;
      for (auto [l, w] : soft)
        if (isTrue(l)) cost += int64_t(w);
      EXPECT_EQ(cost, expected);
    }
  }
}

TEST(LibraryIpamir, DistinctObjectsOnDistinctThreads) {
  auto work = [](int seed, int* failures) {
    std::mt19937 random(seed);
    for (int round = 0; round < 20; round++) {
      Session s;
      // x1 .. x8, at least one of each pair true, each true one costs its index.
      for (int i = 1; i <= 8; i += 2) s.hard({i, i + 1});
      for (int i = 1; i <= 8; i++) ipamir_add_soft_lit(s.solver, i, uint64_t(i));
      if (ipamir_solve(s.solver) != 30 || ipamir_val_obj(s.solver) != 1 + 3 + 5 + 7) (*failures)++;
      (void)random;
    }
  };
  int failures[4] = {0, 0, 0, 0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) threads.emplace_back(work, t, &failures[t]);
  for (std::thread& t : threads) t.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
