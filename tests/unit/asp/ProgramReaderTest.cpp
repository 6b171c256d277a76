// The ground-program reader: rule types, the simplifications made while a
// rule is read, constraints, and the symbol table.
#include <gtest/gtest.h>

#include <string>

#include "AspTestSupport.h"

namespace asptest {
namespace {

using tessar::doubleNegatedBody;
using tessar::elementKind;
using tessar::elementVariable;
using tessar::makeElement;
using tessar::negativeBody;
using tessar::positiveBody;
using tessar::supportedHead;

// A basic rule is written as 1, head, body size, number of negative atoms, then the body with the
// negative atoms first. So "1 2 0 0" is the fact 2, and "1 2 1 0 3" is 2 :- 3, which cannot add
// anything once 2 is a fact.
TEST(AspReader, FactIsAUnitClauseAndMakesLaterRulesForItUseless) {
  auto s = readRules("1 2 0 0\n1 2 1 0 3");
  EXPECT_TRUE(isTrueAtom(*s, 2));
  EXPECT_TRUE(aspState(*s).isFact[var(*s, 2)]);
  EXPECT_EQ(aspState(*s).rules.size(), 0);
  EXPECT_TRUE(aspState(*s).ruleOccurrences[supportedHead][var(*s, 2)].empty());
  // The skipped rule's body atom never got a variable.
  EXPECT_TRUE(aspState(*s).atomVariables.size() <= 3 || aspState(*s).atomVariables[3] < 0);
}

// Rules that can never fire are dropped whole.
TEST(AspReader, RulesWithImpossibleBodiesAreDiscarded) {
  const char* cases[] = {
      "1 2 1 0 2",      // 2 :- 2.
      "1 2 2 1 3 3",    // 2 :- not 3, 3.
      "1 2 2 1 2 2",    // 2 :- not 2, 2.
      "3 1 2 2 1 3 3",  // {2} :- not 3, 3.
  };
  // The empty trail matters as much as the empty rule list: a body that contradicts itself must
  // not be turned into a constraint that assigns something.
  for (const char* rule : cases) {
    auto s = readRules(rule);
    EXPECT_EQ(aspState(*s).rules.size(), 0) << rule;
    EXPECT_TRUE(engineState(*s).clauses.empty()) << rule;
    EXPECT_EQ(engineState(*s).trail.size(), 0) << rule;
  }
}

TEST(AspReader, FalseNegativeBodyAtomIsDroppedAndTheHeadBecomesAFact) {
  // :- 3.  then 2 :- not 3.
  auto s = readRules("1 1 1 0 3\n1 2 1 1 3");
  // Head 1 marks a constraint, so the first line asserts that 3 is false. That satisfies "not 3"
  // in the second rule, whose body is then empty, and 2 is derived without depending on another
  // atom.
  EXPECT_TRUE(isFalseAtom(*s, 3));
  EXPECT_TRUE(isTrueAtom(*s, 2));
  EXPECT_TRUE(aspState(*s).isFact[var(*s, 2)]);
  EXPECT_EQ(aspState(*s).rules.size(), 0);
}

TEST(AspReader, BasicRuleKeepsHeadFirstAndDropsRepeatedBodyAtoms) {
  auto s = readRules("1 2 5 2 4 4 3 5 3");  // 2 :- not 4, not 4, 3, 5, 3.
  ASSERT_EQ(aspState(*s).rules.size(), 1);
  const tessar::Rule& r = *aspState(*s).rules[0];
  // Five body entries shrink to three, not 4, 3 and 5, and the head makes four elements.
  ASSERT_EQ(r.size(), 4);
  EXPECT_EQ(r.elements[0], makeElement(var(*s, 2), supportedHead));
  EXPECT_EQ(r.elements[1], makeElement(var(*s, 4), negativeBody));
  EXPECT_EQ(r.elements[2], makeElement(var(*s, 3), positiveBody));
  EXPECT_EQ(r.elements[3], makeElement(var(*s, 5), positiveBody));
  for (tessar::RuleElement e : r.elements) {
    // Occurrence lists are indexed by element kind and then by variable. The rule must be listed
    // once under each element, even for atoms that the input repeats.
    const auto& list = aspState(*s).ruleOccurrences[elementKind(e)][elementVariable(e)];
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0], aspState(*s).rules[0]);
  }
  // Variables in order of first appearance.
  EXPECT_EQ(var(*s, 2), 0);
  // Atom 4 is numbered before 3 because the negative part of the body precedes the positive part
  // in the input.
  EXPECT_EQ(var(*s, 4), 1);
  EXPECT_EQ(var(*s, 3), 2);
}

TEST(AspReader, ChoiceRuleGivesOneRulePerHeadWithItsDoubleNegation) {
  // A choice rule is written as 3, number of heads, the heads, then body size, negative count and
  // body. It is split into 4 :- 6, not not 4 and 5 :- 6, not not 5, where the double negation lets
  // a head stay false although 6 holds.
  auto s = readRules("3 2 4 5 1 0 6");  // {4; 5} :- 6.
  ASSERT_EQ(aspState(*s).rules.size(), 2);
  for (int k = 0; k < 2; k++) {
    const Variable h = var(*s, k == 0 ? 4 : 5);
    const tessar::Rule& r = *aspState(*s).rules[k];
    ASSERT_EQ(r.size(), 3);
    // The body comes first here and the head after it, unlike in a basic rule, so code that looks
    // for the head cannot rely on index 0.
    EXPECT_EQ(r.elements[0], makeElement(var(*s, 6), positiveBody));
    EXPECT_EQ(r.elements[1], makeElement(h, supportedHead));
    EXPECT_EQ(r.elements[2], makeElement(h, doubleNegatedBody));
  }
}

TEST(AspReader, ChoiceHeadInItsOwnBodyIsDropped) {
  auto s = readRules("3 2 4 5 1 0 4");  // {4; 5} :- 4.
  // The part 4 :- 4 could only support 4 by itself, so it is dropped, while 5 :- 4 is kept with 5
  // as its head at index 1.
  ASSERT_EQ(aspState(*s).rules.size(), 1);
  EXPECT_EQ(aspState(*s).rules[0]->elements[1], makeElement(var(*s, 5), supportedHead));
}

// Constraints contribute their clause at once; they are not stored.
TEST(AspReader, ConstraintsAddTheClauseThatForbidsTheirBody) {
  {
    auto s = readRules("1 1 2 1 3 4");  // :- not 3, 4.
    EXPECT_EQ(aspState(*s).rules.size(), 0);
    // The clause negates each body literal: not 3 gives 3, and 4 gives not 4.
    EXPECT_TRUE(hasClause(*s, {pos(*s, 3), neg(*s, 4)}));
  }
  {
    // A head that is already false: 2 :- 3, 4 with :- 2 before it.
    auto s = readRules("1 1 1 0 2\n1 2 2 0 3 4");
    // Atom 2 is already false when its rule is read, so the rule acts as a constraint on its body
    // and 2 does not appear in the clause.
    EXPECT_EQ(aspState(*s).rules.size(), 0);
    EXPECT_TRUE(hasClause(*s, {neg(*s, 3), neg(*s, 4)}));
  }
  {
    // 2 :- not 2, 3: when 3 holds, 2 must hold (and still needs support).
    auto s = readRules("1 2 2 1 2 3");
    // The rule could fire only while 2 is false, so it cannot be a support for 2 and is not kept
    // as a rule.
    EXPECT_EQ(aspState(*s).rules.size(), 0);
    EXPECT_TRUE(hasClause(*s, {pos(*s, 2), neg(*s, 3)}));
  }
  {
    // 2 :- not 2 alone asserts 2; a repeated not 2 changes nothing.
    auto s = readRules("1 2 2 2 2 2");
    // The repeated literal collapses into the unit clause 2. The atom is required to be true but
    // nothing derives it, which is why it is not marked as a fact.
    EXPECT_TRUE(isTrueAtom(*s, 2));
    EXPECT_FALSE(aspState(*s).isFact[var(*s, 2)]);
  }
  {
    auto s = readRules("1 1 0 0");  // :- .
    // An empty body holds in every assignment, so forbidding it leaves the program without a
    // model.
    EXPECT_FALSE(engineState(*s).consistent);
  }
}

// A type 5 rule lists head, bound, body size, negative count, atoms and then weights. A type 2
// rule has no weights, each atom counting 1, and puts its bound after the negative count.
TEST(AspReader, WeightRuleMergesRepeatedElements) {
  // 2 :- 3 [3 + 3 with weights 2 and 1], bound 3.
  auto s = readRules("5 2 3 2 0 3 3 2 1");
  ASSERT_EQ(aspState(*s).weightRules.size(), 1);
  const tessar::WeightRule& w = *aspState(*s).weightRules[0];
  ASSERT_EQ(w.elements.size(), 1);
  EXPECT_EQ(w.elements[0], makeElement(var(*s, 3), positiveBody));
  EXPECT_EQ(w.weights[0], 3);
  EXPECT_EQ(w.bound, 3);
  ASSERT_EQ(aspState(*s).definingWeightRules[var(*s, 2)].size(), 1);
  EXPECT_EQ(aspState(*s).definingWeightRules[var(*s, 2)][0], aspState(*s).weightRules[0]);
  // After merging, the atom must occur once in the list; a second entry would make its weight of 3
  // count twice.
  EXPECT_EQ(aspState(*s).positiveWeightOccurrences[var(*s, 3)].size(), 1);
}

TEST(AspReader, WeightRuleKeepsAPositiveAndANegativeElementApartWhenMerging) {
  // 2 :- 2 {3 = 1, not 3 = 1, 3 = 1}
  auto s = readRules("5 2 2 3 1 3 3 3 1 1 1");
  ASSERT_EQ(aspState(*s).weightRules.size(), 1);
  const tessar::WeightRule& w = *aspState(*s).weightRules[0];
  ASSERT_EQ(w.elements.size(), 2);
  EXPECT_EQ(w.elements[0], makeElement(var(*s, 3), negativeBody));
  EXPECT_EQ(w.elements[1], makeElement(var(*s, 3), positiveBody));
  // Elements merge only when atom and sign both agree, so the two positive entries add up to 1 + 1
  // = 2 and the negative one stays separate.
  EXPECT_EQ(w.weights[1], 2);
  EXPECT_EQ(aspState(*s).positiveWeightOccurrences[var(*s, 3)].size(), 1);
}

TEST(AspReader, WeightRuleDropsItsOwnHeadFromThePositiveBody) {
  auto s = readRules("5 2 2 2 0 2 3 1 1");  // 2 :- 2 {2, 3}
  ASSERT_EQ(aspState(*s).weightRules.size(), 1);
  // An atom cannot help to derive itself, so 2 is removed from the body. The rule is still stored,
  // although 3 alone weighs 1 against the written bound of 2.
  ASSERT_EQ(aspState(*s).weightRules[0]->elements.size(), 1);
  EXPECT_EQ(aspState(*s).weightRules[0]->elements[0], makeElement(var(*s, 3), positiveBody));
}

TEST(AspReader, WeightRuleSimplifiedToBoundZeroOrLessMakesItsHeadAFact) {
  const char* cases[] = {
      "5 2 0 1 0 3 1",            // bound 0
      "2 2 2 1 1 4 3",            // 1 {not 4, 3} with 4 false below
  };
  {
    auto s = readRules(cases[0]);
    EXPECT_TRUE(isTrueAtom(*s, 2));
    EXPECT_TRUE(aspState(*s).isFact[var(*s, 2)]);
    EXPECT_EQ(aspState(*s).weightRules.size(), 0);
  }
  {
    // With 4 false, "not 4" contributes its weight of 1 and the bound falls from 1 to 0, without
    // relying on a positive atom.
    auto s = readRules(std::string("1 1 1 0 4\n") + cases[1]);
    EXPECT_TRUE(isTrueAtom(*s, 2));
    EXPECT_TRUE(aspState(*s).isFact[var(*s, 2)]);
    EXPECT_EQ(aspState(*s).weightRules.size(), 0);
  }
}

TEST(AspReader, ConstraintRuleReachedByTrueAtomsAssertsTheHeadWithoutMakingItAFact) {
  // :- not 3. :- not 4.  then 2 :- 2 {3, 4, 5}.
  auto s = readRules("1 1 1 1 3\n1 1 1 1 4\n2 2 3 0 2 3 4 5");
  EXPECT_TRUE(isTrueAtom(*s, 2));
  EXPECT_FALSE(aspState(*s).isFact[var(*s, 2)]);
  ASSERT_EQ(aspState(*s).weightRules.size(), 1);
  // Atoms 3 and 4 are true only because constraints demand it, so their weight 1 + 1 = 2 reaches
  // the bound without proving that 2 is founded. The rule therefore stays stored, with the reached
  // weight recorded.
  EXPECT_EQ(aspState(*s).weightRules[0]->trueWeight, 2);
}

TEST(AspReader, SymbolTableNamesAtomsWithTheRestOfTheLine) {
  auto s = std::make_unique<AspSolver>();
  ProgramStream input("1 7 0 0\n1 8 1 0 9\n3 1 9 0 0\n0\n7\n8 x\n9 name with  spaces \r\n0\n");
  tessar::InputBuffer in(input.stream);
  // Both sections are read through the same buffer and in this order, because the symbol table
  // starts right after the 0 that ends the rules.
  s->readRuleSection(in);
  s->readSymbolTable(in);
  // Line ends are skipped before a name, so "8 x" names atom 7; trailing
  // spaces and the carriage return stay; atom 8 stays unnamed.
  EXPECT_STREQ(aspState(*s).atomNames.find(var(*s, 7)), "8 x");
  EXPECT_STREQ(aspState(*s).atomNames.find(var(*s, 9)), "name with  spaces \r");
  EXPECT_EQ(aspState(*s).atomNames.find(var(*s, 8)), nullptr);
}

TEST(AspAtomNames, LastInsertionWinsAcrossRebuilds) {
  tessar::AtomNameTable table;
  table.insert(5, "old", 3);
  EXPECT_EQ(table.bucketCount(), 31);
  for (int v = 100; v < 140; v++) table.insert(v, "x", 1);
  table.insert(5, "new", 3);
  EXPECT_EQ(table.bucketCount(), 73);
  EXPECT_STREQ(table.find(5), "new");
  EXPECT_STREQ(table.find(139), "x");
  EXPECT_EQ(table.find(6), nullptr);
  // The size counts insertions, 1 + 40 + 1 = 42, so the older entry for 5 is still held and the
  // lookup has to meet the newer one first.
  EXPECT_EQ(table.size(), 42);
}

}  // namespace
}  // namespace asptest
