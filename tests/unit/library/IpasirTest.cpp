// The IPASIR contract through the C functions only: incremental scenarios,
// the callbacks, many objects, and random sessions against brute force.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/BruteForce.h"
#include "tessar/ipasir.h"

namespace {

using Clause = std::vector<int>;
using testsupport::Formula;
using testsupport::pigeonhole;

struct Session {
  void* solver = ipasir_init();
  ~Session() { ipasir_release(solver); }
  void add(const Clause& clause) {
    for (int l : clause) ipasir_add(solver, l);
    ipasir_add(solver, 0);
  }
};

// Whether f with the given literals as units has a model over n variables.
bool bruteForceSat(const Formula& f, const std::vector<int>& units, int n) {
  return testsupport::bruteForceSatisfiable(f, n, units);
}

TEST(LibraryIpasir, IncrementalScenarios) {
  EXPECT_STREQ(ipasir_signature(), "tessar");
  {
    Session s;
    EXPECT_EQ(ipasir_solve(s.solver), 10);  // nothing added yet
    s.add({1, 2});
    s.add({-1, 2});
    ipasir_assume(s.solver, -2);
    EXPECT_EQ(ipasir_solve(s.solver), 20);
    EXPECT_EQ(ipasir_failed(s.solver, -2), 1);
    // Assumptions hold for one solve only.
    EXPECT_EQ(ipasir_solve(s.solver), 10);
    EXPECT_EQ(ipasir_val(s.solver, 2), 2);
    EXPECT_EQ(ipasir_val(s.solver, -2), 2);  // -2 is false
    EXPECT_EQ(ipasir_val(s.solver, 9), 0);  // never used
    s.add({-2});
    EXPECT_EQ(ipasir_solve(s.solver), 20);
    EXPECT_EQ(ipasir_failed(s.solver, 2), 0);
    s.add({3});  // the clause set stays unsatisfiable
    EXPECT_EQ(ipasir_solve(s.solver), 20);
  }
  {
    // Only the assumptions that take part in the refutation fail.
    Session s;
    s.add({-1, -2});
    ipasir_assume(s.solver, 3);
    ipasir_assume(s.solver, 1);
    ipasir_assume(s.solver, 2);
    EXPECT_EQ(ipasir_solve(s.solver), 20);
    EXPECT_EQ(ipasir_failed(s.solver, 3), 0);
    EXPECT_GE(ipasir_failed(s.solver, 1) + ipasir_failed(s.solver, 2), 1);
    // A literal assumed together with its negation.
    ipasir_assume(s.solver, 4);
    ipasir_assume(s.solver, -4);
    EXPECT_EQ(ipasir_solve(s.solver), 20);
    EXPECT_EQ(ipasir_failed(s.solver, 4) + ipasir_failed(s.solver, -4), 2);
    EXPECT_EQ(ipasir_solve(s.solver), 10);
  }
}

TEST(LibraryIpasir, EnumeratesEveryModelWithBlockingClauses) {
  Session s;
  s.add({1, 2, 3});
  int models = 0;
  while (ipasir_solve(s.solver) == 10) {
    models++;
    // Adding ends the model's validity: read it first.
    Clause blocking;
    for (int v = 1; v <= 3; v++) blocking.push_back(-ipasir_val(s.solver, v));
    s.add(blocking);
  }
  EXPECT_EQ(models, 7);
}

struct TerminateCount {
  int calls = 0;
  int stopAfter = 0;
};

int countAndStop(void* state) {
  auto* count = static_cast<TerminateCount*>(state);
  return ++count->calls > count->stopAfter ? 1 : 0;
}

TEST(LibraryIpasir, TerminateStopsALongSolveAndTheSolverStaysUsable) {
  Session s;
  for (const Clause& c : pigeonhole(11)) s.add(c);
  TerminateCount count;
  count.stopAfter = 3;
  ipasir_set_terminate(s.solver, &count, countAndStop);
  EXPECT_EQ(ipasir_solve(s.solver), 0);
  EXPECT_GT(count.calls, count.stopAfter);
  // Without the callback, an assumption that empties a hole's pigeon set
  // still answers; and a callback that never stops changes nothing.
  TerminateCount never;
  never.stopAfter = 1 << 30;
  ipasir_set_terminate(s.solver, &never, countAndStop);
  ipasir_assume(s.solver, -1);
  for (int h = 1; h <= 11; h++) ipasir_assume(s.solver, -h);
  EXPECT_EQ(ipasir_solve(s.solver), 20);
  int failed = 0;
  for (int h = 1; h <= 11; h++) failed += ipasir_failed(s.solver, -h);
  EXPECT_EQ(failed, 11);  // pigeon 0 has no hole left
}

struct Learnt {
  int maxLength = 0;
  std::vector<Clause> clauses;
};

void collect(void* state, int32_t* clause) {
  auto* learnt = static_cast<Learnt*>(state);
  Clause c;
  while (*clause != 0) c.push_back(*clause++);
  learnt->clauses.push_back(c);
}

TEST(LibraryIpasir, LearnCallbackReceivesShortImpliedClauses) {
  std::mt19937 random(11);
  const int n = 14;
  Formula f;
  for (int i = 0; i < 90; i++) {
    Clause c;
    for (int k = 0; k < 3; k++) c.push_back((int(random() % n) + 1) * (random() % 2 ? 1 : -1));
    f.push_back(c);
  }
  Session s;
  for (const Clause& c : f) s.add(c);
  Learnt learnt;
  learnt.maxLength = 3;
  ipasir_set_learn(s.solver, &learnt, learnt.maxLength, collect);
  int status = ipasir_solve(s.solver);
  EXPECT_EQ(status, bruteForceSat(f, {}, n) ? 10 : 20);
  ASSERT_FALSE(learnt.clauses.empty());
  for (const Clause& c : learnt.clauses) {
    EXPECT_LE(int(c.size()), learnt.maxLength);
    // Implied: the formula with the clause falsified has no model.
    std::vector<int> falsified;
    for (int l : c) falsified.push_back(-l);
    EXPECT_FALSE(bruteForceSat(f, falsified, n));
  }
}

TEST(LibraryIpasir, ManyObjectsEachWithItsOwnState) {
  for (int round = 0; round < 50; round++) {
    Session a, b;
    a.add({1});
    b.add({-1});
    ASSERT_EQ(ipasir_solve(a.solver), 10);
    ASSERT_EQ(ipasir_solve(b.solver), 10);
    EXPECT_EQ(ipasir_val(a.solver, 1), 1);
    EXPECT_EQ(ipasir_val(b.solver, 1), -1);
  }
}

// Random sessions: clauses and assumptions added between solves; every
// answer checked by brute force, every model against the clauses, every
// set of failed assumptions as a refutation of its own.
TEST(LibraryIpasir, RandomSessionsAgreeWithBruteForce) {
  std::mt19937 random(2026);
  for (int session = 0; session < 150; session++) {
    const int n = 4 + int(random() % 9);
    Session s;
    Formula f;
    for (int round = 0; round < 8; round++) {
      int added = int(random() % (2 * n));
      for (int i = 0; i < added; i++) {
        Clause c;
        int length = 1 + int(random() % 4);
        for (int k = 0; k < length; k++) c.push_back((int(random() % n) + 1) * (random() % 2 ? 1 : -1));
        f.push_back(c);
        s.add(c);
      }
      std::vector<int> assumed;
      int count = int(random() % 4);
      for (int k = 0; k < count; k++) {
        assumed.push_back((int(random() % n) + 1) * (random() % 2 ? 1 : -1));
        ipasir_assume(s.solver, assumed.back());
      }
      int status = ipasir_solve(s.solver);
      ASSERT_EQ(status, bruteForceSat(f, assumed, n) ? 10 : 20) << "session " << session << " round " << round;
      if (status == 10) {
        uint32_t model = 0;
        for (int v = 1; v <= n; v++) {
          int value = ipasir_val(s.solver, v);
          ASSERT_TRUE(value == v || value == -v || value == 0);
          if (value == v) model |= 1u << (v - 1);
        }
        EXPECT_TRUE(testsupport::satisfiedBy(f, model));
        for (int l : assumed) EXPECT_EQ(ipasir_val(s.solver, l), l);
      } else {
        std::vector<int> failed;
        for (int l : assumed)
          if (ipasir_failed(s.solver, l)) failed.push_back(l);
        EXPECT_FALSE(bruteForceSat(f, failed, n));
      }
    }
  }
}

// Larger random sessions, each accumulated formula also given to cadical.
TEST(LibraryIpasir, RandomSessionsAgreeWithCadical) {
  if (std::system("command -v cadical >/dev/null 2>&1") != 0) GTEST_SKIP() << "cadical not installed";
  std::mt19937 random(7);
  const int n = 60;
  for (int session = 0; session < 6; session++) {
    Session s;
    Formula f;
    for (int round = 0; round < 6; round++) {
      for (int i = 0; i < 50; i++) {
        Clause c;
        for (int k = 0; k < 3; k++) c.push_back((int(random() % n) + 1) * (random() % 2 ? 1 : -1));
        f.push_back(c);
        s.add(c);
      }
      int status = ipasir_solve(s.solver);
      // Named per process: several test runs may share the temporary folder.
      std::string path = ::testing::TempDir() + "ipasir_session_" + std::to_string(getpid()) + ".cnf";
      FILE* file = std::fopen(path.c_str(), "w");
      ASSERT_NE(file, nullptr);
      std::fprintf(file, "p cnf %d %d\n", n, int(f.size()));
      for (const Clause& c : f) {
        for (int l : c) std::fprintf(file, "%d ", l);
        std::fprintf(file, "0\n");
      }
      std::fclose(file);
      int reference = std::system(("cadical -q " + path + " >/dev/null").c_str());
      std::remove(path.c_str());
      ASSERT_TRUE(WIFEXITED(reference));
      EXPECT_EQ(status, WEXITSTATUS(reference)) << "session " << session << " round " << round;
      if (status == 20) break;
    }
  }
}

}  // namespace
