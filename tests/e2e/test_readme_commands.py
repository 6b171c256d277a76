"""The README's commands in the order a newcomer types them, on a fresh copy
of the repository: the solve command (which must print the README's example
output), the two MaxSAT configurations it builds, `tessar-flags --help` and
`-mode=sat -n=0`, then the hand-build in the same build folder and its
ctest. The commands are read from the README itself, so that a change to
either side shows here.

Builds stay within TESSAR_JOBS jobs (default 4): the commands size theirs
with nproc, which honours OMP_NUM_THREADS."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import maxsat_support as ms
import tessar_test as tt

ROOT = os.path.normpath(os.path.join(tt.HERE, "..", ".."))
EXAMPLE = "examples/maxsat/small.wcnf"
# Cheap subsets for the copy's ctest (never this file, which would build yet
# another copy): one end-to-end file and one unit suite.
CTEST_SUBSET = r"^(e2e\.test_sat_flags|OptionsParsing\.)"


def copy_checkout(source, target):
    """Copies what a clone of the checkout would hold, with the changes not
    yet committed: tracked and new files, none that git ignores (so no build
    folder). Outside a git checkout, everything but the build folders."""
    try:
        listing = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others",
                                  "--exclude-standard"], capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        shutil.copytree(source, target, symlinks=True,
                        ignore=shutil.ignore_patterns("build*", "__pycache__", ".git"))
        return
    for name in filter(None, listing.decode().split("\0")):
        path = os.path.join(source, name)
        if not os.path.lexists(path):  # deleted, not yet committed
            continue
        os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
        shutil.copy2(path, os.path.join(target, name), follow_symlinks=False)


def code_blocks(text):
    """(prose before the block, lines of the block) for every fenced block."""
    parts = re.split(r"^```[a-z]*\n", text, flags=re.M)
    return [(parts[i - 1], parts[i].splitlines()) for i in range(1, len(parts), 2)]


def command(line):
    """A README command line without its trailing comment."""
    return re.split(r"\s+#\s", line, maxsplit=1)[0].strip()


class ReadmeCommands(tt.TessarTestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tessar-readme-")
        cls.copy = os.path.join(cls.tmp, "tessar")
        copy_checkout(ROOT, cls.copy)
        cls.blocks = code_blocks(cls.read("README.md"))
        cls.env = dict(os.environ, OMP_NUM_THREADS=os.environ.get("TESSAR_JOBS", "4"))
        cls.env.pop("TESSAR_BIN_DIR", None)

    @classmethod
    def read(cls, name):
        with open(os.path.join(cls.copy, name)) as f:
            return f.read()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def sh(self, line, timeout=1200):
        proc = subprocess.run(["bash", "-c", line], cwd=self.copy, env=self.env, timeout=timeout,
                              stdin=subprocess.DEVNULL, capture_output=True)
        return tt.Run(proc.returncode, proc.stdout.decode("utf-8", "replace"),
                      proc.stderr.decode("utf-8", "replace"))

    def block_after(self, words):
        """The first code block after the text that holds the words."""
        return next(lines for prose, lines in self.blocks if words in prose)

    def line_starting(self, lines, start):
        found = [command(l) for l in lines if l.startswith(start)]
        self.assertEqual(len(found), 1, "one README line beginning %r in %r" % (start, lines))
        return found[0]

    def assert_ctest_subset_passes(self, ctest_line, subset, least):
        result = self.sh("%s -R '%s' --no-tests=error" % (ctest_line, subset))
        self.assertStatus(result, 0)
        passed = re.search(r"100% tests passed, 0 tests failed out of (\d+)", result.stdout)
        self.assertTrue(passed and int(passed.group(1)) >= least, result.stdout[-2000:])

    def assert_optimum_of_example(self, result):
        instance = ms.parse_wcnf(self.read(EXAMPLE))
        outcome = ms.check_run(result.lines, result.status, instance)
        self.assertEqual((outcome.kind, outcome.value), ("optimum", ms.brute_force_optimum(instance)))

    def test_1_solve_command_prints_the_example_output_and_leaves_tests_on(self):
        self.assertFalse(os.path.exists(os.path.join(self.copy, "build")))
        solve = command(self.blocks[0][1][0])
        self.assertEqual(solve, "scripts/solve.sh " + EXAMPLE)
        result = self.sh(solve)
        self.assertStatus(result, 10)
        self.assertEqual(result.lines, self.block_after("The first command on the shipped example"))
        self.assert_optimum_of_example(result)
        # The folder it configured has the tests on: those that need only the
        # two executables already run.
        ctest = self.line_starting(self.block_after("## Building by hand"), "ctest --test-dir build")
        self.assert_ctest_subset_passes(ctest, r"^e2e\.test_sat_flags$", 1)

    def test_2_both_maxsat_configurations_solve_the_example(self):
        fixed, fast = (command(l).replace("FILE", EXAMPLE) for l in self.blocks[1][1])
        self.assertEqual((fixed.split()[0], fast.split()[:2]), ("build/tessar", ["build/tessar-flags", "-maxsat-fast"]))
        result = self.sh(fixed)
        self.assertEqual(result.lines, self.block_after("The first command on the shipped example"))
        self.assert_optimum_of_example(self.sh(fast))

    def test_3_flags_help_and_enumeration(self):
        result = self.sh("build/tessar-flags --help")
        self.assertEqual((result.status, result.stdout), (0, ""))
        self.assertTrue(result.stderr.startswith("Solve ASP or SAT problems"), result.stderr[:200])
        self.assertIn("-maxsat-fast", result.stderr.split("FAST MAXSAT OPTIONS:", 1)[1])
        # "-mode=sat -n=0 to enumerate all models", on the SAT example.
        result = self.sh("build/tessar-flags -mode=sat -n=0 examples/sat/small.cnf")
        self.assertStatus(result, 10)
        _, models = tt.model_blocks(self, result.lines)
        num_vars, clauses = tt.parse_dimacs(self.read("examples/sat/small.cnf"))
        self.assertEqual(sorted(tt.model_key(m, num_vars) for m in models),
                         sorted(tt.brute_force_models(num_vars, clauses)))

    def test_4_hand_build_in_the_same_folder_finds_and_passes_tests(self):
        lines = self.block_after("## Building by hand")
        for start in ("scripts/setup.sh --tests", "cmake -S . -B build "):
            result = self.sh(self.line_starting(lines, start), timeout=1800)
            self.assertStatus(result, 0)
        self.assert_ctest_subset_passes(self.line_starting(lines, "ctest --test-dir build"), CTEST_SUBSET, 2)


if __name__ == "__main__":
    unittest.main()
