"""A seeded hunt for wrong answers under random combinations of the MaxSAT
options, with brute force (tiny instances) or clasp (structured ones) as
the reference, and with termination signals at random points.

Beside edge_shapes.py, which runs fixed option lists, each instance here
meets a handful of option sets drawn at random from every MaxSAT option
(the fast switch with each technique off, the improving phases, weight
levels, strategies, restarts), and the checks go further: on tiny
instances every "o" value is at most the optimum and, where the bound is
counted on unit soft clauses of the input, every "c ub" value is the cost
of some model; on weights scaled by a large factor the optimum scales
with them; an interrupted run has printed only bounds that hold. The
instances and their checks are in maxsat_hunt_instances.py.

As a script:
    python3 tests/e2e/option_hunt.py [--instances N] [--seed S] [--jobs J] [--kinds tiny,scaled,family,signal,amo-tiny,amo]
Kinds "amo-tiny" and "amo" are weighted instances whose hard clauses make
soft clauses mutually exclusive (amo_instances.py).
Kind "corpus" takes the MaxSAT files of the shared corpus beside the
repository, each run ended by SIGTERM after CORPUS_SECONDS at the latest.
test_option_hunt.py runs a few instances of each kind."""

import functools
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import amo_instances  # noqa: E402
import decision_hunt  # noqa: E402
import hunt_runner  # noqa: E402
import maxsat_hunt_instances as mhi  # noqa: E402
import tessar_test as tt  # noqa: E402

# Each technique of the fast switch turned off beside it, then the options
# that the switch leaves off turned on beside it.
FAST_VARIANTS = [["-no-maxsat-input-cost"], ["-no-maxsat-selectors"], ["-maxsat-min-budget=-1"],
                 ["-maxsat-level-gain=0"], ["-maxsat-exhaust=0"], ["-K=0.8"], ["-maxsat-strat=one-pmres"],
                 ["-maxsat-native-outputs"], ["-maxsat-level-diversity=30"], ["-maxsat-linear=0"],
                 ["-maxsat-local-search"], ["-maxsat-best-phase"], ["-no-maxsat-trim"], ["-maxsat-min-share=10"],
                 ["-maxsat-strict-budget=off"], ["-maxsat-strict-budget=all"], ["-maxsat-wce"],
                 ["-maxsat-merge"], ["-no-maxsat-max2sat-plain"], ["-maxsat-pair-relax=no"],
                 ["-maxsat-pair-relax=clash"], ["-maxsat-amo=0"], ["-maxsat-amo=-1"]]

# Every MaxSAT option with the values worth drawing.
CHOICES = [
    ("-maxsat-strat=", ["oll", "oll", "one-pmres", "kdyn", "pmres", "one", "one-wc", "one-neg", "one-2",
                        "pmres-log", "pmres-reverse", "pmres-split-conj", "one-pmres-2", "one-neg-wc"]),
    ("-maxsat-disjcores=", ["no", "pre", "all"]),
    ("-maxsat-tag=", ["2", "3", "8", "100"]),
    ("-maxsat-exhaust=", ["0", "1", "10", "1000"]),
    ("-maxsat-linear=", ["-1", "0", "1", "10", "1000"]),
    ("-maxsat-level-gain=", ["0", "50", "300"]),
    ("-maxsat-level-spread=", ["0", "2", "5"]),
    ("-maxsat-min-budget=", ["-1", "0", "1", "100"]),
    ("-maxsat-level-diversity=", ["0", "1", "30", "100"]),
    ("-K=", ["0.01", "0.3", "0.8", "0.99"]),
    ("-rnd-freq=", ["0", "0.1"]),
    ("-sub-lim=", ["0", "2", "1000"]),
    ("-maxsat-min-share=", ["0", "1", "10", "100"]),
    ("-maxsat-selector-rule=", ["always", "relaxed", "equal"]),
    ("-maxsat-strict-budget=", ["off", "min", "all", "long"]),
    ("-maxsat-pair-relax=", ["no", "xor", "clash"]),
    ("-maxsat-amo=", ["-1", "0", "50", "90"]),
]
# The engine and preprocessor settings, drawn less often.
ENGINE_CHOICES = [choice for choice in decision_hunt.CHOICES if choice[0] not in ("-K=", "-rnd-freq=", "-sub-lim=")]
SWITCHES = ["maxsat-fast", "maxsat-input-cost", "maxsat-best-phase", "maxsat-selectors", "maxsat-local-search",
            "maxsat-native-outputs", "elim", "asymm", "rcheck", "stats", "maxsat-print-model",
            "maxsat-trim", "maxsat-wce", "maxsat-merge", "maxsat-max2sat-plain"]


# Options that a build may not have yet: drawn only where --help lists
# them, as a switch or with a value.
NEWER_SWITCHES = []
NEWER_CHOICES = [("-maxsat-amo=", ["-1", "0", "50", "90", "100"])]


@functools.lru_cache(maxsize=None)
def listing():
    return subprocess.run([tt.binary("tessar-flags"), "--help"], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT).stdout.decode()


def switches():
    return SWITCHES + [name for name in NEWER_SWITCHES if "-%s," % name in listing()]


def choices():
    return CHOICES + [(prefix, values) for prefix, values in NEWER_CHOICES
                      if re.search(r"\n\s*%s\s*=" % re.escape(prefix[:-1]), listing())]


def random_flags(rng):
    flags = []
    for name in switches():
        r = rng.random()
        if r < 0.3:
            flags.append("-" + name)
        elif r < 0.45:
            flags.append("-no-" + name)
    for prefix, values in choices():
        if rng.random() < 0.35:
            flags.append(prefix + rng.choice(values))
    for prefix, values in ENGINE_CHOICES:
        if rng.random() < 0.1:
            flags.append(prefix + rng.choice(values))
    if rng.random() < 0.1:
        flags.append(rng.choice(["-rnd-init", "-no-rnd-init"]))
    rng.shuffle(flags)
    return flags


def configurations(rng, count):
    """The fixed configuration, the fast switch, one fast variant and random sets."""
    newer = [["-" + name] for name in switches() if name in NEWER_SWITCHES]
    newer += [[prefix + value] for prefix, values in choices() if (prefix, values) in NEWER_CHOICES for value in values]
    fast = ["-maxsat-fast"] + rng.choice(FAST_VARIANTS + newer)
    return [[], ["-maxsat-fast"], fast] + [random_flags(rng) for _ in range(count)]


def late_records_configuration(rng):
    """Cores relaxed by totalizer clauses, then linear search, whose bound is
    the first pseudo-Boolean record: it comes after many solves without one."""
    flags = ["-maxsat-strat=oll", "-maxsat-linear=%d" % rng.choice([0, 1, 10, 100])]
    return flags + rng.choice([[], ["-maxsat-fast"], ["-maxsat-disjcores=all"], ["-maxsat-amo=0"]])


def rewrite_configurations(rng, count):
    """Random sets that always rewrite the exclusive groups (whatever their
    bound), beside the configurations above."""
    return [[flag for flag in random_flags(rng) if not flag.startswith("-maxsat-amo=")] + ["-maxsat-amo=0"]
            for _ in range(count)]



KINDS = {"tiny": (mhi.tiny_instance, 6), "family": (mhi.family_check_instance, 4), "scaled": (mhi.scaled_instance, 3),
         "signal": (mhi.signal_instance, 4), "corpus": (mhi.corpus_instance, 3),
         "amo-tiny": (amo_instances.tiny_instance, 6), "amo": (amo_instances.family_instance, 4)}


def hunt_one(job):
    kind, seed, k = job
    rng = random.Random("hunt-%s-%d-%d" % (kind, seed, k))
    made = KINDS[kind][0](rng)
    text, check = made[0], made[1]
    flag_sets = configurations(rng, KINDS[kind][1]) + [late_records_configuration(rng)]
    if kind.startswith("amo"):
        flag_sets += rewrite_configurations(rng, 2)
    try:
        results = hunt_runner.check_each(check, flag_sets,
                                         "TIMEOUT after %d s" % mhi.TIMEOUT)
    finally:
        if len(made) > 2:
            os.unlink(made[2])
    return kind, k, text, results


def hunt(kinds, instances, seed, jobs=1, report=None):
    return hunt_runner.hunt(hunt_one, kinds, instances, seed, jobs, report)


if __name__ == "__main__":
    hunt_runner.main(hunt_one, __doc__.split("\n")[0], "tiny,scaled,family,signal,amo-tiny,amo", ".wcnf")
