"""Reading ahead where its threads cannot start: a preloaded library makes
chosen thread creations fail (the number-finding thread, the reading
thread, or both), and tessar must then read the input itself, with the
same output, standard error and status as when the threads run: a large
satisfiable input, plain and gzip-compressed (its model checked against the
clauses), and a gzip stream cut short (the read error at the same point)."""

import gzip
import os
import random
import shutil
import subprocess
import tempfile
import unittest

import tessar_test as tt

# Fails the thread creations whose numbers (from 1) FAIL_THREADS lists.
FAILING_CREATE = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

static int calls;

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*), void* argument) {
  int (*real)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) =
      (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(RTLD_NEXT, "pthread_create");
  const char* failing = getenv("FAIL_THREADS");
  char number = (char)('0' + ++calls);
  if (failing != NULL && strchr(failing, number) != NULL) return EAGAIN;
  return real(thread, attributes, body, argument);
}
"""


def random_cnf(seed, variables, clauses):
    rng = random.Random(seed)
    lines = ["p cnf %d %d" % (variables, clauses)]
    formula = []
    for _ in range(clauses):
        clause = [rng.randrange(1, variables + 1) * rng.choice((1, -1)) for _ in range(3)]
        formula.append(clause)
        lines.append(" ".join(map(str, clause)) + " 0")
    return "\n".join(lines) + "\n", formula


def model_of(lines):
    values = set()
    for line in lines:
        if line.startswith("v "):
            values.update(int(token) for token in line[2:].split())
    return values


@unittest.skipIf(shutil.which("cc") is None, "needs a C compiler for the preloaded library")
class ReadAheadWithoutThreads(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tessar-fallback-")
        cls.library = tt.compile_preload(cls, "failing_create", FAILING_CREATE)
        # About 3 MiB: the reader reads ahead from the second block on.
        text, cls.formula = random_cnf(7, 60000, 150000)
        cls.plain = os.path.join(cls.folder, "random.cnf")
        with open(cls.plain, "w") as out:
            out.write(text)
        packed = gzip.compress(text.encode(), 6)
        cls.packed = os.path.join(cls.folder, "random.cnf.gz")
        with open(cls.packed, "wb") as out:
            out.write(packed)
        cls.cut = os.path.join(cls.folder, "cut.cnf.gz")
        with open(cls.cut, "wb") as out:
            out.write(packed[: len(packed) * 2 // 3])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def run_tessar(self, path, failing):
        environment = dict(os.environ)
        if failing:
            environment["FAIL_THREADS"] = failing
            environment["LD_PRELOAD"] = self.library
            # Sanitizer runtimes want to come first; the library only wraps.
            environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        proc = subprocess.run([tt.binary(), "-mode=sat", path], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, env=environment, timeout=600)
        return proc.returncode, proc.stdout.decode(), proc.stderr.decode()

    def test_every_failing_start_reads_alike(self):
        for path in (self.plain, self.packed, self.cut):
            with self.subTest(input=os.path.basename(path)):
                expected = self.run_tessar(path, "")
                if path == self.cut:
                    self.assertEqual(expected[0], 3)
                    self.assertTrue(expected[2].startswith("ERROR! Could not read the input: "), expected[2])
                else:
                    self.assertEqual(expected[0], 10)
                    model = model_of(expected[1].splitlines())
                    for clause in self.formula:
                        self.assertTrue(any(literal in model for literal in clause), clause)
                # Plain input starts one thread, compressed input two.
                for failing in ("1", "2", "12"):
                    self.assertEqual(self.run_tessar(path, failing), expected, failing)


if __name__ == "__main__":
    unittest.main()
