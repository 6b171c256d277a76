"""Search steps stay put: every case below runs the real executable and must
print byte for byte the standard output and exit status recorded in
recorded/expected/. The inputs are small instances of every mode, run under
the configurations whose code paths differ (elimination on and off,
asymmetric branching with the implied check, model enumeration, the
minimisation modes, the MaxSAT strategies). A change meant to be invisible
(speed, memory, structure) must leave every file as it is.

Core minimisation sizes its budget by CPU time, so every run preloads the
fixed clock of bench/lib (each reading of the CPU time advances it by a
fixed step), which makes the MaxSAT runs repeatable.

Record again, only for a change of behaviour that is meant:
    python3 test_recorded_outputs.py --record
"""

import os
import subprocess
import sys
import tempfile
import unittest

import tessar_test as tt

RECORDED = os.path.join(tt.HERE, "recorded")
INPUTS = os.path.join(RECORDED, "inputs")
EXPECTED = os.path.join(RECORDED, "expected")
EXAMPLES = os.path.join(tt.HERE, "..", "..", "examples")

# Per input folder: (configuration name, executable, arguments).
CONFIGURATIONS = {
    "sat": [
        ("default", "tessar-flags", ["-mode=sat"]),
        ("no-elim", "tessar-flags", ["-mode=sat", "-no-elim"]),
        ("asymm-rcheck", "tessar-flags", ["-mode=sat", "-asymm", "-rcheck"]),
        ("three-models", "tessar-flags", ["-mode=sat", "-n=3"]),
        ("ccmin-1", "tessar-flags", ["-mode=sat", "-ccmin-mode=1", "-phase-saving=1"]),
        ("ccmin-0", "tessar-flags", ["-mode=sat", "-ccmin-mode=0", "-rnd-freq=0.05"]),
    ],
    "maxsat": [
        ("tessar", "tessar", []),
        ("one", "tessar-flags", ["-maxsat-strat=one"]),
        ("pmres-all-cores", "tessar-flags", ["-maxsat-strat=pmres", "-maxsat-disjcores=all"]),
        ("kdyn", "tessar-flags", ["-maxsat-strat=kdyn", "-maxsat-disjcores=no"]),
        ("one-neg-wc", "tessar-flags", ["-maxsat-strat=one-neg-wc", "-no-elim"]),
    ],
    "pb": [
        ("default", "tessar-flags", ["-mode=pbs"]),
        ("three-models", "tessar-flags", ["-mode=pbs", "-n=3", "-no-elim"]),
    ],
    "asp": [
        ("default", "tessar-flags", ["-mode=asp"]),
        ("three-models", "tessar-flags", ["-mode=asp", "-n=3"]),
    ],
}

# The shipped examples and the malformed-input fixtures, default configuration.
SINGLE_RUNS = [
    ("examples", os.path.join(EXAMPLES, "sat"), "tessar-flags", ["-mode=sat"]),
    ("examples", os.path.join(EXAMPLES, "maxsat"), "tessar", []),
    ("examples", os.path.join(EXAMPLES, "pbs"), "tessar-flags", ["-mode=pbs"]),
    ("examples", os.path.join(EXAMPLES, "asp"), "tessar-flags", ["-mode=asp"]),
    ("fixtures-sat", os.path.join(tt.FIXTURES, "sat"), "tessar-flags", ["-mode=sat"]),
    ("fixtures-pbs", os.path.join(tt.FIXTURES, "pbs"), "tessar-flags", ["-mode=pbs"]),
]


def cases():
    """(expected file, executable, arguments, input path) for every run."""
    result = []
    for folder, configurations in sorted(CONFIGURATIONS.items()):
        for name in sorted(os.listdir(os.path.join(INPUTS, folder))):
            path = os.path.join(INPUTS, folder, name)
            for config, executable, args in configurations:
                result.append((os.path.join(folder, "%s.%s" % (name, config)), executable, args, path))
    for group, folder, executable, args in SINGLE_RUNS:
        for name in sorted(os.listdir(folder)):
            result.append((os.path.join(group, name), executable, args, os.path.join(folder, name)))
    return result


def fixed_clock(folder):
    """Builds the preloadable fixed clock into folder; returns its path."""
    source = os.path.join(tt.HERE, "..", "..", "bench", "lib", "fixed_clock.c")
    target = os.path.join(folder, "fixed_clock.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", target, source], check=True)
    return target


def observed(executable, args, path, clock):
    # The sanitizer runtime wants to come first among the libraries; the
    # clock replaces one function and is safe ahead of it.
    env = dict(os.environ, LD_PRELOAD=clock,
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    proc = subprocess.run([tt.binary(executable)] + args + [path], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, env=env, timeout=300)
    return "status %d\n%s" % (proc.returncode, proc.stdout.decode("utf-8", "replace"))


class RecordedOutputs(tt.TessarTestCase):
    def test_outputs_match_the_recording(self):
        with tempfile.TemporaryDirectory() as folder:
            clock = fixed_clock(folder)
            for expected_name, executable, args, path in cases():
                with self.subTest(case=expected_name):
                    with open(os.path.join(EXPECTED, expected_name + ".out")) as f:
                        expected = f.read()
                    self.assertEqual(observed(executable, args, path, clock), expected)


def record():
    with tempfile.TemporaryDirectory() as folder:
        clock = fixed_clock(folder)
        for expected_name, executable, args, path in cases():
            target = os.path.join(EXPECTED, expected_name + ".out")
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w") as f:
                f.write(observed(executable, args, path, clock))


if __name__ == "__main__":
    if sys.argv[1:] == ["--record"]:
        record()
    else:
        unittest.main()
