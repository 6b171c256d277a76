"""The library as its users meet it: installed with `cmake --install`, the
examples of examples/api built against it through find_package and through
pkg-config, and random incremental IPAMIR sessions replayed through the
library, each solve checked against a fresh `tessar` run on the accumulated
instance and against brute force."""

import os
import random
import shutil
import subprocess
import tempfile
import unittest

import maxsat_support as ms
from tessar_test import bin_dir, binary, run

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples", "api")

ENUMERATE_OUTPUT = """model -1 2 -3
model -1 2 3
model -1 -2 3
model 1 -2 -3
model 1 -2 3
5 models (tessar)
"""

GROW_OUTPUT = """unit weights: status 30, cost 2, cover 2 3
vertex 2 costs 5: status 30, cost 2, cover 1 3
vertex 2 assumed: status 30, cost 6, cover 2 3
assumption gone: status 30, cost 2, cover 1 3
"""


def sanitizer_flags():
    """The sanitizer flags of the build, which a program linking its
    instrumented library must use as well."""
    cache = os.path.join(bin_dir(), "CMakeCache.txt")
    if os.path.exists(cache) and "TESSAR_SANITIZE:BOOL=ON" in open(cache).read():
        return ["-fsanitize=address,undefined"]
    return []


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tessar-install-")
        cls.prefix = os.path.join(cls.tmp, "prefix")
        subprocess.run(["cmake", "--install", bin_dir(), "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL)
        cls.env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def check_examples(self, folder):
        for name, expected in (("enumerate_models", ENUMERATE_OUTPUT), ("grow_objective", GROW_OUTPUT)):
            out = subprocess.run([os.path.join(folder, name)], capture_output=True, text=True, env=self.env)
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertEqual(out.stdout, expected)

    def test_installed_files(self):
        for path in ("include/tessar/ipasir.h", "include/tessar/ipamir.h", "lib/libtessar.a",
                     "lib/libtessar.so", "lib/cmake/tessar/tessarConfig.cmake", "lib/pkgconfig/tessar.pc"):
            self.assertTrue(os.path.exists(os.path.join(self.prefix, path)), path)

    def test_find_package_shared_and_static(self):
        flags = " ".join(sanitizer_flags())
        for static in ("OFF", "ON"):
            build = os.path.join(self.tmp, "cmake-" + static)
            subprocess.run(["cmake", "-S", EXAMPLES, "-B", build, "-DCMAKE_PREFIX_PATH=" + self.prefix,
                            "-DTESSAR_STATIC=" + static, "-DCMAKE_C_FLAGS=" + flags,
                            "-DCMAKE_EXE_LINKER_FLAGS=" + flags],
                           check=True, stdout=subprocess.DEVNULL)
            subprocess.run(["cmake", "--build", build], check=True, stdout=subprocess.DEVNULL)
            self.check_examples(build)

    def test_pkg_config(self):
        env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(self.prefix, "lib", "pkgconfig"))
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "tessar"], capture_output=True,
                               text=True, env=env, check=True).stdout.split()
        folder = os.path.join(self.tmp, "pkg-config")
        os.makedirs(folder)
        for name in ("enumerate_models", "grow_objective"):
            subprocess.run(["cc", "-o", os.path.join(folder, name), os.path.join(EXAMPLES, name + ".c")] + flags +
                           sanitizer_flags() + ["-Wl,-rpath," + os.path.join(self.prefix, "lib")], check=True)
        self.check_examples(folder)


def random_session(rng, num_vars, rounds):
    """A session script and, per solve, the instance accumulated so far
    (soft literal l of weight w read as the soft clause -l) with the solve's
    assumptions as hard units."""
    script, instances = [], []
    hard, soft = [], {}

    def literal():
        return rng.randint(1, num_vars) * rng.choice((1, -1))

    for _ in range(rounds):
        for _ in range(rng.randint(0, 2 * num_vars)):
            clause = [literal() for _ in range(rng.randint(2, 3))]
            hard.append(clause)
            script.append("h " + " ".join(map(str, clause)) + " 0")
        for _ in range(rng.randint(1, num_vars // 2)):
            l, w = literal(), rng.randint(1, rng.choice((3, 50)))
            soft[l] = w
            script.append("s %d %d" % (l, w))
        assumed = [literal() for _ in range(rng.randint(0, 2))]
        script += ["a %d" % l for l in assumed]
        script.append("solve %d" % num_vars)
        instances.append(ms.Instance(num_vars, hard + [[l] for l in assumed],
                                     [(w, [-l]) for l, w in soft.items()]))
    return "\n".join(script) + "\n", instances


class IncrementalSessions(unittest.TestCase):
    def test_random_sessions_agree_with_fresh_runs_and_brute_force(self):
        rng = random.Random(613)
        solves = 0
        for session in range(40):
            num_vars = rng.randint(4, 12)
            script, instances = random_session(rng, num_vars, rng.randint(2, 5))
            out = subprocess.run([os.path.join(bin_dir(), "tests", "ipamir_session")], input=script,
                                 capture_output=True, text=True, timeout=300)
            self.assertEqual(out.returncode, 0, out.stderr)
            lines = out.stdout.splitlines()
            for instance in instances:
                solves += 1
                fresh = run([], input_text=instance.classic(), name="tessar")
                reference = ms.check_run(fresh.lines, fresh.status, instance)
                expected = ms.brute_force_optimum(instance)
                status = lines.pop(0)
                if expected is None:
                    self.assertEqual(status, "status 20", (session, script))
                    self.assertEqual(reference.kind, "unsat")
                    continue
                self.assertEqual(status, "status 30", (session, script))
                self.assertEqual(reference.value, expected)
                cost = int(lines.pop(0)[len("cost "):])
                values = {abs(n): n > 0 for n in map(int, lines.pop(0)[1:].split()) if n != 0}
                self.assertEqual(cost, expected, (session, script))
                self.assertEqual(instance.cost(values), expected, (session, script))
            self.assertEqual(lines, [])
        self.assertGreater(solves, 100)


if __name__ == "__main__":
    unittest.main()
