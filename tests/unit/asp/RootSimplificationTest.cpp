// Root-level simplification while reading and the closing pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AspTestSupport.h"

namespace asptest {
namespace {

enum class Expect { isTrue, isFalse, open };

// Truth and being a fact are checked separately: a constraint can force an atom to be true
// although no rule has derived it yet.
struct AtomExpectation {
  int atom;
  Expect value;
  int fact;  // 1 or 0; -1 when it does not matter
};

struct SimplificationCase {
  const char* name;
  const char* rules;
  std::vector<AtomExpectation> atoms;
};

// After reading and the closing pass, before completion.
std::unique_ptr<AspSolver> readAndClose(const std::string& rules) {
  auto s = readRules(rules);
  s->closeProgram();
  return s;
}

TEST(AspRootSimplification, EdgeCases) {
  // Two cases worked through: with the single rule 2 :- not 4, 3 and 2 forced true, the body must
  // hold, so 3 becomes true and 4 false. With bound 3 and weights 2 and 2, a false atom 4 leaves
  // at most 2, which is below 3, so the head becomes false.
  const std::vector<SimplificationCase> cases = {
      {"an atom that heads no rule is false", "1 2 1 0 3", {{3, Expect::isFalse, 0}, {2, Expect::open, 0}}},
      {"a rule whose body atom becomes a fact makes its head a fact",
       "1 2 1 0 3\n1 3 0 0",
       {{2, Expect::isTrue, 1}, {3, Expect::isTrue, 1}}},
      {"a true body atom that is no fact makes the head true but no fact",
       "1 2 1 0 3\n3 1 3 0 0\n1 1 1 1 3",
       {{2, Expect::isTrue, 0}, {3, Expect::isTrue, 1}}},
      {"a true atom with a single rule forces its body",
       "1 2 2 1 4 3\n3 1 3 0 0\n3 1 4 0 0\n1 1 1 1 2",
       {{2, Expect::isTrue, 0}, {3, Expect::isTrue, -1}, {4, Expect::isFalse, -1}}},
      {"... and is a fact when no positive body atom remains",
       "1 2 1 1 4\n3 1 4 0 0\n1 1 1 1 2",
       {{2, Expect::isTrue, 1}, {4, Expect::isFalse, -1}}},
      {"a false head turns the rule into the clause of its body",
       "1 2 2 1 4 3\n3 1 3 0 0\n3 1 4 0 0\n1 1 1 0 2\n1 1 1 1 3",
       {{2, Expect::isFalse, 0}, {3, Expect::isTrue, -1}, {4, Expect::isTrue, -1}}},
      {"a weight rule that can no longer reach its bound makes its head false",
       "5 2 3 2 0 3 4 2 2\n3 1 3 0 0\n3 1 4 0 0\n1 1 1 0 4",
       {{2, Expect::isFalse, 0}, {3, Expect::open, 0}}},
      {"a weight rule whose negative literals reach the bound makes its head a fact",
       "2 2 2 2 2 3 4\n3 1 3 0 0\n3 1 4 0 0\n1 1 1 0 3\n1 1 1 0 4",
       {{2, Expect::isTrue, 1}}},
      {"a rule whose negative body atom becomes true is retired",
       "1 2 1 1 3\n1 3 0 0",
       {{2, Expect::isFalse, 0}}},
      {"a fact that also has a retired rule stays a fact",
       // :- not 4. 4 :- not 6. 2 :- 3. 2.
       "1 1 1 1 4\n1 4 1 1 6\n1 2 1 0 3\n1 2 0 0",
       {{2, Expect::isTrue, 1}, {3, Expect::isFalse, 0}, {4, Expect::isTrue, 1}, {6, Expect::isFalse, 0}}},
  };
  for (const SimplificationCase& c : cases) {
    auto s = readAndClose(c.rules);
    // This comes before the atom checks because values read from a contradictory root level would
    // prove nothing about the simplification.
    EXPECT_TRUE(engineState(*s).consistent) << c.name;
    for (const AtomExpectation& a : c.atoms) {
      switch (a.value) {
        case Expect::isTrue:
          EXPECT_TRUE(isTrueAtom(*s, a.atom)) << c.name << ": atom " << a.atom;
          break;
        case Expect::isFalse:
          EXPECT_TRUE(isFalseAtom(*s, a.atom)) << c.name << ": atom " << a.atom;
          break;
        case Expect::open:
          EXPECT_TRUE(isOpenAtom(*s, a.atom)) << c.name << ": atom " << a.atom;
          break;
      }
      if (a.fact >= 0) {
        EXPECT_EQ(int(aspState(*s).isFact[var(*s, a.atom)]), a.fact) << c.name << ": atom " << a.atom;
      }
    }
  }
}

TEST(AspRootSimplification, RuleLosingItsHeadWhileItsBodyHoldsIsInconsistent) {
  // 2 :- 3.  3.  :- 2.
  auto s = readAndClose("1 2 1 0 3\n1 3 0 0\n1 1 1 0 2");
  // The fact 3 makes 2 true through its rule while the constraint demands that 2 is false, so the
  // contradiction shows at the root level, before a search starts.
  EXPECT_FALSE(engineState(*s).consistent);
}

TEST(AspRootSimplification, RetiredRulesLeaveTheHeadListAndStayInert) {
  // 2 :- 3.  2 :- 4.  2 :- 5.  with 3 false: the first rule is dropped and
  // the last one takes its place.
  auto s = readRules("1 2 1 0 3\n1 2 1 0 4\n1 2 1 0 5\n3 1 4 0 0\n3 1 5 0 0\n1 1 1 0 3");
  // The rules have only been read at this point; the constraint on 3 retires the first rule at
  // once, without waiting for the closing pass.
  const auto& list = aspState(*s).ruleOccurrences[tessar::supportedHead][var(*s, 2)];
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0], aspState(*s).rules[2]);
  EXPECT_EQ(list[1], aspState(*s).rules[1]);
  // A rule stores its own position in the head list. When the last rule moves from slot 2 to slot
  // 0 this position has to follow, or a later removal would take out the wrong entry.
  EXPECT_EQ(list[0]->headSlot, 0);
  EXPECT_EQ(list[1]->headSlot, 1);
  // The retired rule is emptied but keeps its place in the rule table, so the other two are still
  // found at indices 1 and 2.
  EXPECT_EQ(aspState(*s).rules[0]->size(), 0);
}

TEST(AspRootSimplification, TrueAtomDefinedByAWeightRuleIsLeftToCompletion) {
  // 2 :- 1 {3, 4}.  :- not 2.
  auto s = readRules("2 2 2 0 1 3 4\n3 1 3 0 0\n3 1 4 0 0\n1 1 1 1 2");
  // Capturing must start before the closing pass, which writes its message to standard output; the
  // exact comparison also fails if the message appears twice.
  testing::internal::CaptureStdout();
  s->closeProgram();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "SKIP FOR NOW\n");
  // The constraint makes 2 true, but with 3 and 4 both open either could reach the bound of 1, so
  // neither is forced and 2 is not a fact.
  EXPECT_TRUE(isTrueAtom(*s, 2));
  EXPECT_FALSE(aspState(*s).isFact[var(*s, 2)]);
}

}  // namespace
}  // namespace asptest
