/*
 * Runs the command-line parser on short argument lists and checks what comes back: an option's new
 * value, the arguments left over, or the message and status of a process exit. Options are global
 * objects, so the fixture copies five of them before a test and writes them back after it.
 * Rejected input ends the process, so those checks use EXPECT_EXIT, whose statement runs in a
 * child process and leaves the parent's options alone. The tests without the fixture print help
 * text or read the registry and set no option.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "options/OptionTable.h"

namespace {

using namespace cdcl;

// Options are process-wide: every test puts back what it changed.
class OptionsParsing : public ::testing::Test {
 protected:
  // Only these five options are restored. A test that changes another one, such as n, must reset
  // it itself. The enumeration is saved by its index.
  void SetUp() override {
    saved.grow = options::grow.current;
    saved.clauseLimit = options::clauseLimit.current;
    saved.randomFrequency = options::randomFrequency.current;
    saved.elim = options::elim.current;
    saved.mode = options::mode.selectedIndex;
  }
  void TearDown() override {
    options::grow.current = saved.grow;
    options::clauseLimit.current = saved.clauseLimit;
    options::randomFrequency.current = saved.randomFrequency;
    options::elim.current = saved.elim;
    options::mode.selectedIndex = saved.mode;
  }
  // Runs the parser over the arguments; returns what it kept.
  std::vector<std::string> parse(std::vector<std::string> arguments, bool strict = true) {
    // The array holds raw pointers into program and arguments, so both strings must stay alive and
    // unmoved until the results are copied into kept.
    std::vector<char*> argv;
    std::string program = "tessar";
    argv.push_back(program.data());
    for (std::string& a : arguments) argv.push_back(a.data());
    int argc = int(argv.size());
    // The parser lowers argc and packs what it did not consume behind argv[0]. For a.cnf -n=3
    // b.cnf, argc goes from 4 to 2 + 1 = 3, so the loop below reads indices 1 and 2.
    parseCommandLine(argc, argv.data(), strict);
    std::vector<std::string> kept;
    for (int i = 1; i < argc; i++) kept.push_back(argv[i]);
    return kept;
  }
  struct {
    int grow, clauseLimit, mode;
    double randomFrequency;
    bool elim;
  } saved;
};

TEST_F(OptionsParsing, IntegerBoundsAreInclusive) {
  parse({"-grow=-5"});
  EXPECT_EQ(options::grow.current, -5);
  // The lowest accepted value is -1, so -2 is the first one refused.
  parse({"-cl-lim=-1"});
  EXPECT_EQ(options::clauseLimit.current, -1);
  EXPECT_EXIT(parse({"-cl-lim=-2"}), ::testing::ExitedWithCode(1), "value <-2> is too small for option \"cl-lim\"");
  EXPECT_EXIT(parse({"-ccmin-mode=3"}), ::testing::ExitedWithCode(1), "too large");
  // This number does not fit in 32 bits and must be reported as too large, not wrapped into an int
  // that passes the bounds.
  EXPECT_EXIT(parse({"-n=99999999999"}), ::testing::ExitedWithCode(1), "too large");
  EXPECT_EXIT(parse({"-n=abc"}), ::testing::ExitedWithCode(1), "not an integer");
}

TEST_F(OptionsParsing, DoubleBoundsFollowTheirInclusiveness) {
  parse({"-rnd-freq=0"});
  EXPECT_EQ(options::randomFrequency.current, 0.0);
  parse({"--rnd-freq=1"});
  EXPECT_EQ(options::randomFrequency.current, 1.0);
  // K excludes both ends of its range, so 1 and 0 are refused here, while rnd-freq above accepts
  // both.
  EXPECT_EXIT(parse({"-K=1"}), ::testing::ExitedWithCode(1), "value <1> is too large for option \"K\"");
  EXPECT_EXIT(parse({"-K=0"}), ::testing::ExitedWithCode(1), "too small");
  EXPECT_EXIT(parse({"-gc-frac=0"}), ::testing::ExitedWithCode(1), "too small");
  // Ordered comparisons with NaN are false, so a plain check against the bounds would not catch
  // it; it has its own message.
  EXPECT_EXIT(parse({"-K=nan"}), ::testing::ExitedWithCode(1), "not a number");
}

TEST_F(OptionsParsing, BooleanFlagsAndPrefixes) {
  parse({"--no-elim"});
  EXPECT_FALSE(options::elim.current);
  parse({"-elim"});
  EXPECT_TRUE(options::elim.current);
  // -elimx names no option, so it stays as a positional argument when not strict.
  EXPECT_EQ(parse({"-elimx"}, false), std::vector<std::string>{"-elimx"});
  EXPECT_TRUE(options::elim.current);
}

TEST_F(OptionsParsing, EnumerationsCompareBytewise) {
  parse({"-mode=sat"});
  EXPECT_STREQ(options::mode.selectedName(), "sat");
  // The unmatched name leaves the selection as it was, and the whole argument is handed back
  // because strict is off.
  EXPECT_EQ(parse({"-mode=SAT"}, false), std::vector<std::string>{"-mode=SAT"});
  EXPECT_STREQ(options::mode.selectedName(), "sat");
  options::mode.selectByName("nonsense");
  EXPECT_STREQ(options::mode.selectedName(), "sat");
  options::mode.selectByName("pbs");
  EXPECT_STREQ(options::mode.selectedName(), "pbs");
}

TEST_F(OptionsParsing, PositionalArgumentsAreKeptInOrder) {
  EXPECT_EQ(parse({"a.cnf", "-n=3", "b.cnf"}), (std::vector<std::string>{"a.cnf", "b.cnf"}));
  EXPECT_EQ(options::n.current, 3);
  // The fixture does not save n, so it is set back to its default of 1 here.
  options::n.current = 1;
}

TEST_F(OptionsParsing, UnknownFlagInStrictMode) {
  EXPECT_EXIT(parse({"-frobnicate"}), ::testing::ExitedWithCode(1),
              "ERROR! Unknown flag \"frobnicate\". Use '--help' for help.");
}

TEST_F(OptionsParsing, HelpRequests) {
  EXPECT_EXIT(parse({"--help"}), ::testing::ExitedWithCode(0), "HELP OPTIONS:");
  EXPECT_EXIT(parse({"--help-verb"}), ::testing::ExitedWithCode(0), "How to interpret input.");
  // An argument that merely begins with --help neither exits nor counts as an unknown flag: even
  // in strict mode it is dropped and x is kept.
  EXPECT_EQ(parse({"--helpme", "x"}), std::vector<std::string>{"x"});
}

// Printing the list ends the process with status 0, so it is checked as an exit. The expected text
// is a regular expression, hence the escaped brackets and dots.
TEST(OptionsHelp, ListingGroupsSectionsAndTypes) {
  // Sections sort byte-wise and, within one, enumerations precede integers,
  // separated by one blank line; each section header appears once.
  EXPECT_EXIT(
      {
        std::vector<char*> argv{const_cast<char*>("tessar")};
        printOptionHelp(argv.data(), false);
      },
      ::testing::ExitedWithCode(0),
      "\nCORE OPTIONS:\n\n.*\nMAIN OPTIONS:\n\n"
      "  -mode       =   <enum> \\{asp, sat, maxsat, pbs\\} \\(default: asp\\)\n\n"
      "  -n            = <int32>  \\[   0 \\.\\. imax\\] \\(default: 1\\)\n"
      "\nMAXSAT OPTIONS:.*\nSIMP OPTIONS:.*\nHELP OPTIONS:\n\n  --help        Print help message.\n");
}

TEST(OptionsHelp, HelpLinesHaveTheirFormats) {
  // Help goes to stderr, so capturing must begin before the first call. Only the call with true
  // adds a description, and round brackets mark excluded bounds, square ones included bounds.
  testing::internal::CaptureStderr();
  options::elim.printHelp(false);
  options::restartFactor.printHelp(false);
  options::grow.printHelp(false);
  options::ccminMode.printHelp(true);
  std::string text = testing::internal::GetCapturedStderr();
  EXPECT_EQ(text,
            "  -elim, -no-elim (default: on)\n"
            "  -K            = <double> (   0 ..    1) (default: 0.8)\n"
            "  -grow         = <int32>  [imin .. imax] (default: 0)\n"
            "  -ccmin-mode   = <int32>  [   0 ..    2] (default: 2)\n"
            "\n        Controls conflict clause minimization (0=none, 1=basic, 2=deep)\n\n");
}

TEST(OptionsRegistry, OrderIsEntryMaxsatSimpEngine) {
  Vector<Option*>& registry = optionRegistry();
  // A fatal check, because index 31 is read below.
  ASSERT_GE(registry.size(), 32);
  EXPECT_STREQ(registry[0]->flagName, "mode");
  EXPECT_STREQ(registry[1]->flagName, "n");
  EXPECT_STREQ(registry[2]->flagName, "maxsat-strat");
  EXPECT_STREQ(registry[6]->flagName, "asymm");
  EXPECT_STREQ(registry[13]->flagName, "K");
  EXPECT_STREQ(registry[31]->flagName, "gc-frac");
}

}  // namespace
