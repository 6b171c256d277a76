"""Search steps stay put: every case below runs the real executable and must
print byte for byte the standard output and exit status recorded in
recorded/expected/. The inputs are small instances of every mode, run under
the configurations whose code paths differ (elimination on and off,
asymmetric branching with the implied check, model enumeration, the
minimisation modes, the MaxSAT strategies). A change meant to be invisible
(speed, memory, structure) must leave every file as it is.

Record again, only for a change of behaviour that is meant:
    python3 test_recorded_outputs.py --record
"""

import os
import sys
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


def observed(executable, args, path):
    result = tt.run(args + [path], name=executable)
    return "status %d\n%s" % (result.status, result.stdout)


class RecordedOutputs(tt.TessarTestCase):
    def test_outputs_match_the_recording(self):
        for expected_name, executable, args, path in cases():
            with self.subTest(case=expected_name):
                with open(os.path.join(EXPECTED, expected_name + ".out")) as f:
                    expected = f.read()
                self.assertEqual(observed(executable, args, path), expected)


def record():
    for expected_name, executable, args, path in cases():
        target = os.path.join(EXPECTED, expected_name + ".out")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w") as f:
            f.write(observed(executable, args, path))


if __name__ == "__main__":
    if sys.argv[1:] == ["--record"]:
        record()
    else:
        unittest.main()
