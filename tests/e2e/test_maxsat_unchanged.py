"""The fixed configuration stays as it was: `tessar` and `tessar-flags` with
its defaults (and with every fast MaxSAT option spelled out at its default)
print byte for byte the recorded output and status on small instances, and
the option listing only gains the later section."""

import os
import unittest

import tessar_test as tt

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "maxsat-golden")
DEFAULTS_SPELLED_OUT = ["-no-maxsat-fast", "-no-maxsat-input-cost", "-no-maxsat-best-phase",
                        "-no-maxsat-selectors", "-maxsat-min-budget=-1", "-maxsat-linear=-1",
                        "-no-maxsat-local-search", "-maxsat-exhaust=0", "-no-maxsat-native-outputs",
                        "-maxsat-selector-rule=always", "-maxsat-level-spread=0",
                        "-maxsat-strict-budget=off", "-no-maxsat-wce", "-maxsat-amo=-1"]


def recorded(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        status_line, _, stdout = f.read().partition(b"\n")
    return int(status_line.split()[1]), stdout


class RecordedOutput(tt.TessarTestCase):
    def test_instances(self):
        names = sorted(n for n in os.listdir(FIXTURES) if n.endswith(".wcnf"))
        self.assertGreater(len(names), 0)
        for name in names:
            path = os.path.join(FIXTURES, name)
            expected = recorded(name[:-len(".wcnf")] + ".expected")
            for binary, args in (("tessar", []), ("tessar-flags", []), ("tessar-flags", DEFAULTS_SPELLED_OUT)):
                with self.subTest(name=name, binary=binary, args=args):
                    status, stdout, _ = tt.run_raw(args + [path], name=binary)
                    self.assertEqual((status, stdout), expected)

    def test_help_listing_gains_only_the_later_section(self):
        for flag, name in (("--help", "help.expected"), ("--help-verb", "help-verb.expected")):
            with self.subTest(flag=flag):
                status, _, err = tt.run_raw([flag], name="tessar-flags")
                self.assertEqual(status, 0)
                lines = err.decode().replace(tt.binary("tessar-flags"), "BINARY").split("\n")
                start = lines.index("FAST MAXSAT OPTIONS:")
                end = lines.index("HELP OPTIONS:")
                # The section, its blank lines and the one before its heading.
                without = lines[:start - 1] + lines[end - 1:]
                with open(os.path.join(FIXTURES, name)) as f:
                    self.assertEqual(without, f.read().split("\n"))


if __name__ == "__main__":
    unittest.main()
