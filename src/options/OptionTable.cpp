// The options of every subsystem, in registry order: process entry, MaxSAT,
// preprocessor, engine. Keeping them in one translation unit fixes their
// construction order, which is the order of the help listing's ties.
#include "options/OptionTable.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace cdcl::options {

namespace {
// As an open upper bound this accepts every finite value and refuses infinity itself. Being a
// compile-time constant, it is ready before any option below is constructed.
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr IntBounds nonNegative{0, INT32_MAX};
}  // namespace

// The parsed value is the position in the choice list, so asp is 0, sat 1, maxsat 2 and pbs 3.
// Inserting a choice anywhere but at the end renumbers those behind it and can change what the
// default index selects.
EnumOption mode("MAIN", "mode", "How to interpret input.\n", "asp|sat|maxsat|pbs", 0);
IntOption n("MAIN", "n", "Number of desired solutions. Non-positive integers are interpreted as unbounded.\n", 1,
            nonNegative);

// The adjacent literals join into one string, so the bar at the end of a line is what separates
// its last choice from the next line's first. The twelve choices take indexes 0 to 11, from one to
// kdyn.
EnumOption maxsatStrategy("MAXSAT", "maxsat-strat", "Set optimization strategy.",
                          "one|one-2|one-neg|one-wc|one-neg-wc|one-pmres|one-pmres-2|pmres|pmres-reverse|"
                          "pmres-log|pmres-split-conj|kdyn",
                          0);
// The default index 1 selects pre.
EnumOption maxsatDisjointCores("MAXSAT", "maxsat-disjcores", "Set disjunct unsatisfiable cores policy.",
                               "no|pre|all", 1);
BoolOption maxsatPrintModel("MAXSAT", "maxsat-print-model", "Print optimal model if found.", true);
IntOption maxsatTag("MAXSAT", "maxsat-tag", "Parameter for maxsat-strat.", 16, {2, INT32_MAX});

BoolOption asymm("SIMP", "asymm", "Shrink clauses by asymmetric branching.", false);
BoolOption rcheck("SIMP", "rcheck", "Check if a clause is already implied. (costly)", false);
BoolOption elim("SIMP", "elim", "Perform variable elimination.", true);
// Without explicit bounds the whole int32 range applies, so negative values parse and the help
// shows "imin .. imax".
IntOption grow("SIMP", "grow", "Allow a variable elimination step to grow by a number of clauses.", 0);
// The lower bound is -1 so that the "no limit" value can be given; -2 is refused as too small.
IntOption clauseLimit("SIMP", "cl-lim",
                      "Variables are not eliminated if it produces a resolvent with a length above this limit. "
                      "-1 means no limit",
                      20, {-1, INT32_MAX});
IntOption subsumptionLimit("SIMP", "sub-lim",
                           "Do not check if subsumption against a clause larger than this. -1 means no limit.", 1000,
                           {-1, INT32_MAX});
// Both ends are open: 0 is refused, while a fraction above 1 parses. This setting is separate from
// gc-frac, which has its own default of 0.2.
DoubleOption simpGarbageFraction(
    "SIMP", "simp-gc-frac",
    "The fraction of wasted memory allowed before a garbage collection is triggered during simplification.", 0.5,
    {0, infinity, false, false});

// Headings follow the byte order of the section names, not the order of definition: CORE comes
// first, then CORE -- MINIMIZE, CORE -- REDUCE, CORE -- RESTART, MAIN, MAXSAT and SIMP. Options
// that share a section string exactly share a heading, so a misspelt section opens a new one.
DoubleOption restartFactor("CORE -- RESTART", "K", "The constant used to force restart", 0.8, {0, 1, false, false});
// Flag names are compared with case, so "-R=1.4" matches and "-r=1.4" does not. The open interval
// refuses both 1 and 5.
DoubleOption blockFactor("CORE -- RESTART", "R", "The constant used to block restart", 1.4, {1, 5, false, false});
IntOption lbdQueueSize("CORE -- RESTART", "szLBDQueue", "The size of moving average for LBD (restarts)", 50,
                       {10, INT32_MAX});
IntOption trailQueueSize("CORE -- RESTART", "szTrailQueue", "The size of moving average for trail (block restarts)",
                         5000, {10, INT32_MAX});
IntOption firstReduceDB("CORE -- REDUCE", "firstReduceDB", "The number of conflicts before the first reduce DB", 2000,
                        nonNegative);
IntOption incReduceDB("CORE -- REDUCE", "incReduceDB", "Increment for reduce DB", 300, nonNegative);
IntOption specialIncReduceDB("CORE -- REDUCE", "specialIncReduceDB", "Special increment for reduce DB", 1000,
                             nonNegative);
IntOption minLBDFrozenClause("CORE -- REDUCE", "minLBDFrozenClause",
                             "Protect clauses if their LBD decrease and is lower than (for one turn)", 30,
                             nonNegative);
IntOption minSizeMinimizingClause("CORE -- MINIMIZE", "minSizeMinimizingClause",
                                  "The min size required to minimize clause", 30, {3, INT32_MAX});
IntOption minLBDMinimizingClause("CORE -- MINIMIZE", "minLBDMinimizingClause",
                                 "The min LBD required to minimize clause", 6, {3, INT32_MAX});
DoubleOption variableDecay("CORE", "var-decay", "The variable activity decay factor (starting point)", 0.8,
                           {0, 1, false, false});
DoubleOption maxVariableDecay("CORE", "max-var-decay", "The variable activity decay factor", 0.95,
                              {0, 1, false, false});
DoubleOption clauseDecay("CORE", "cla-decay", "The clause activity decay factor", 0.999, {0, 1, false, false});
// Both ends are closed, unlike the decay factors above, so 0 (no random choices) and 1 can be
// given explicitly.
DoubleOption randomFrequency("CORE", "rnd-freq",
                             "The frequency with which the decision heuristic tries to choose a random variable", 0,
                             {0, 1, true, true});
// The seed is stored as a double, which holds this integer exactly, but help prints it with six
// significant digits, as 9.16483e+07. The open lower end refuses a seed of 0.
DoubleOption randomSeed("CORE", "rnd-seed", "Used by the random variable selection", 91648253,
                        {0, infinity, false, false});
// The bounds admit exactly the three modes named in the help, so a further mode needs a higher
// upper bound as well as new text.
IntOption ccminMode("CORE", "ccmin-mode", "Controls conflict clause minimization (0=none, 1=basic, 2=deep)", 2,
                    {0, 2});
IntOption phaseSaving("CORE", "phase-saving", "Controls the level of phase saving (0=none, 1=limited, 2=full)", 2,
                      {0, 2});
BoolOption randomInitialActivity("CORE", "rnd-init", "Randomize the initial activity", false);
DoubleOption garbageFraction("CORE", "gc-frac",
                             "The fraction of wasted memory allowed before a garbage collection is triggered", 0.2,
                             {0, infinity, false, false});

// ---- Listed after the original sections ----------------------------------

namespace {

// A help line for a choice that an option accepts beyond its own listing.
class ChoiceNote : public Option {
 public:
  // Passes "<enum>" as its type so that the note sorts among the real enum options of its section.
  // The choice name is kept as a pointer, so it must live as long as the note.
  ChoiceNote(const char* sectionName, const char* flag, const char* choiceName, const char* help)
      : Option(sectionName, flag, help, "<enum>"), choice(choiceName) {}
  // Declines everything, because the note shares its flag name with the option it describes, and
  // that option must receive the argument.
  bool tryParse(const char*) override { return false; }
  // Prints, for example, "-maxsat-strat = oll (also accepted)", with no bounds or default, since
  // the note holds no value.
  void printHelp(bool verbose) override {
    std::fprintf(stderr, "  -%s = %s (also accepted)\n", flagName, choice);
    printVerboseHelp(verbose);
  }
  const char* choice;
};

}  // namespace

// Parsing this flag stores only this one bool; the settings in the help text are not applied here.
// The text repeats their values by hand, so it has to be kept in step with them.
BoolOption maxsatFast("FAST MAXSAT", "maxsat-fast",
                      "Use the fastest measured MaxSAT configuration: maxsat-strat=oll, maxsat-input-cost, "
                      "maxsat-selectors, maxsat-selector-rule=relaxed, maxsat-min-budget=1000, maxsat-level-gain=300, maxsat-level-spread=4, maxsat-exhaust=1000, maxsat-strict-budget=long, maxsat-max2sat-plain, maxsat-pair-relax=xor, maxsat-amo=90 when every soft clause is a unit and K=0.3; "
                      "an option given on the command line keeps its own value.",
                      false);
// Both "-maxsat-input-cost" and "-no-maxsat-input-cost" mark the option as given, so an explicit
// "off" can be told apart from the untouched default.
BoolOption maxsatInputCost("FAST MAXSAT", "maxsat-input-cost",
                           "Report and use as upper bound the cost of each model on the input's soft literals "
                           "(always so with maxsat-strat=oll).",
                           false);
BoolOption maxsatBestPhase("FAST MAXSAT", "maxsat-best-phase",
                           "Set the saved phases to each better model, so that search resumes near it.", false);
BoolOption maxsatSelectors("FAST MAXSAT", "maxsat-selectors",
                            "Treat relaxation variables as selectors in learning (not counted in LBD).", false);
EnumOption maxsatSelectorRule("FAST MAXSAT", "maxsat-selector-rule",
                              "When maxsat-selectors applies: always; relaxed, only when some soft clause of two "
                              "or more literals has a relaxation variable of its own; equal, only when all soft "
                              "weights are equal.",
                              "always|relaxed|equal", 0);
// By the rule in the help, 300 means that a level with 10 assumed soft literals takes in a lower
// weight level only if that adds at least 30 more.
IntOption maxsatLevelGain("FAST MAXSAT", "maxsat-level-gain",
                          "Take a lower weight level only when it adds this percentage of the soft literals "
                          "assumed so far; weights more than ten times apart are never merged (0: every distinct weight is a level).",
                          0, {0, INT32_MAX});
// With a spread of 4, a level whose heaviest weight is 100 may hold weights down to 25.
IntOption maxsatLevelSpread("FAST MAXSAT", "maxsat-level-spread",
                            "With maxsat-level-gain, a level never holds weights more than this many times lighter "
                            "than its heaviest (0: no limit beyond the gap of ten between neighbouring weights).",
                            0, {0, INT32_MAX});
// The value counts out of a hundred, hence the upper bound: at 20, a level of 50 soft literals may
// have at most 10 distinct weights.
IntOption maxsatLevelDiversity("FAST MAXSAT", "maxsat-level-diversity",
                               "Weight levels by diversity, in place of maxsat-level-gain: a level takes lower "
                               "weights until at most this many of each hundred of its soft literals have distinct "
                               "weights (0: off).",
                               0, {0, 100});
// Here -1 selects a different way of sizing the budget and 0 is an ordinary conflict count, so the
// two must not be treated alike.
IntOption maxsatMinimizeBudget("FAST MAXSAT", "maxsat-min-budget",
                               "Conflicts per core minimisation probe, at most those of the core's solve "
                               "(-1: sized by CPU time).",
                               -1, {-1, INT32_MAX});

// Zero is the "off" value here, so no negative number is admitted.
IntOption maxsatExhaust("FAST MAXSAT", "maxsat-exhaust",
                        "With maxsat-strat=oll, conflicts per probe of a totalizer's soft output alone, "
                        "repeated while it is a core (0: no core exhaustion).",
                        0, {0, INT32_MAX});
// Zero is a real threshold here, so "never" needs -1, unlike maxsat-exhaust, where 0 switches the
// feature off.
IntOption maxsatLinearSearch("FAST MAXSAT", "maxsat-linear",
                             "Once a core-finding solve spends this many conflicts, search on with the relaxed "
                             "objective bounded below the best cost, tightened by each better model (-1: never).",
                             -1, {-1, INT32_MAX});
BoolOption maxsatLocalSearch("FAST MAXSAT", "maxsat-local-search",
                             "Improve each model by flips that satisfy falsified soft clauses without falsifying "
                             "hard ones (costs then on the input's soft literals).",
                             false);

BoolOption maxsatNativeOutputs("FAST MAXSAT", "maxsat-native-outputs",
                               "With maxsat-strat=oll, each output \"at least k of the core\" is one pseudo-Boolean "
                               "constraint over the core's literals instead of totalizer clauses.",
                               false);

// For a core whose own solve took 400 conflicts, 25 allows 100 conflicts for all of its
// minimisation; the default of 100 allows as many as the solve used.
IntOption maxsatMinimizeShare("FAST MAXSAT", "maxsat-min-share",
                              "With maxsat-min-budget, the percentage of the core's own solve conflicts that "
                              "minimising that core may spend in all.",
                              100, {0, 100});

// The one switch in this section that starts on, so "-no-maxsat-trim" is the form that changes
// anything.
BoolOption maxsatTrim("FAST MAXSAT", "maxsat-trim",
                      "Solve each core's soft literals again until the core stops shrinking.", true);

// Indexes are off 0, min 1, all 2 and long 3. They do not rise in strictness, since long acts as
// all only on some inputs, so a test such as "at least 2" would treat the two alike.
EnumOption maxsatStrictBudget("FAST MAXSAT", "maxsat-strict-budget",
                              "Which solves with a conflict budget end as soon as it is spent, not at the next "
                              "restart: off, none; min, core minimisation probes; all, also core exhaustion and the "
                              "linear phase; long, all when the soft clauses have more than two literals on average and there are hard clauses.",
                              "off|min|all|long", 0);

// The command line matches the flag string, not the variable name, so this is set with
// "-maxsat-wce".
BoolOption maxsatDelayRelaxation("FAST MAXSAT", "maxsat-wce",
                                 "With maxsat-strat=oll, weight-aware core extraction: relax the cores of a weight "
                                 "level only once the level has no further core.",
                                 false);

BoolOption maxsatMerge("FAST MAXSAT", "maxsat-merge",
                       "With maxsat-strat=oll, a core's totalizer outputs that carry its whole weight join the "
                       "new totalizer with their trees' further true inputs, instead of their next outputs "
                       "becoming soft.",
                       false);

BoolOption maxsatMax2SatPlain("FAST MAXSAT", "maxsat-max2sat-plain",
                              "On unweighted MAX-2-SAT input (no hard clauses, every soft clause binary, one "
                              "weight), find cores without trimming, minimisation, exhaustion, a disjoint phase "
                              "or selectors; an option given on the command line keeps its own value.",
                              false);

// In the xor pair, the first clause is false only when a and b are both false, and the second is
// then true, so one relaxation variable can serve both. With clash, one of the two complementary
// literals is true in any model, so at least one of the clauses holds.
EnumOption maxsatPairRelaxation("FAST MAXSAT", "maxsat-pair-relax",
                                "Soft clauses of one weight that are never false together share one relaxation "
                                "variable: no; xor, (a or b) with (not a or not b); clash, any two with "
                                "complementary literals, paired as read.",
                                "no|xor|clash", 0);

// At 90, with a first model of cost 200, the lower bound must reach 180. The certain cost arises
// because at most one clause of a group can hold: four clauses of weight 1 cost at least 3.
IntOption maxsatExclusiveGroups("FAST MAXSAT", "maxsat-amo",
                                "Before the core search, rewrite each group of soft clauses of which at most one can "
                                "be satisfied (found by propagation) into one soft clause, the group's certain cost "
                                "into the lower bound, when that bound reaches this percentage of the first model's "
                                "cost (-1: never).",
                                -1, {-1, 100});

// Has a section of its own, which sorts after FAST MAXSAT in the later listing.
BoolOption stats("STATS", "stats", "Print statistics and progress as comment lines (\"c \").", false);

// Documents the choice that the LaterListing constructor adds to maxsatStrategy. The flag and
// choice names here are separate literals, so renaming either means changing both places.
ChoiceNote ollNote("FAST MAXSAT", "maxsat-strat", "oll",
                   "OLL: each core gets a totalizer whose outputs become soft literals one at a time, as cores "
                   "reach them.");

namespace {

// Constructed after every option above (definition order within this
// translation unit): moves the later options out of the original listing.
struct LaterListing {
  // Relies on objects in one translation unit being constructed in definition order. An option
  // defined below laterListing would not be constructed or registered yet when this runs, so new
  // options belong above it.
  LaterListing() {
    // Becomes index 12, after the twelve listed choices, so the existing indexes stay as they are
    // and the option's own help line does not show it.
    maxsatStrategy.addUnlistedChoice("oll");
    // Listed in this order within each section and type: a new option
    // goes where it should appear.
    Option* later[] = {&maxsatFast,         &maxsatInputCost,     &maxsatBestPhase,      &maxsatSelectors,
                       &maxsatLocalSearch,  &maxsatNativeOutputs, &ollNote,              &maxsatExhaust,
                       &maxsatLinearSearch, &maxsatLevelGain,     &maxsatMinimizeBudget, &maxsatLevelDiversity,
                       &maxsatTrim, &maxsatMinimizeShare, &maxsatSelectorRule, &maxsatLevelSpread,
                       &maxsatStrictBudget, &maxsatDelayRelaxation, &maxsatMerge, &maxsatMax2SatPlain,
                       &maxsatPairRelaxation, &maxsatExclusiveGroups, &stats};
    // Each call appends to the later registry, and the stable sort there keeps that order among
    // equals: the enum entries of FAST MAXSAT appear as ollNote, maxsatSelectorRule,
    // maxsatStrictBudget, maxsatPairRelaxation. An option left out of the array is still parsed,
    // but stays in the main listing.
    for (Option* option : later) listLater(*option);
  }
} laterListing;

}  // namespace

}  // namespace cdcl::options
