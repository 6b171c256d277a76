"""Shared helpers for the end-to-end tests: run the real executables and
check what they print independently of the solver."""

import os
import random
import subprocess
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")


def bin_dir():
    return os.environ.get("TESSAR_BIN_DIR", os.path.join(HERE, "..", "..", "build"))


def binary(name="tessar-flags"):
    return os.path.join(bin_dir(), name)


class Run:
    """The outcome of one process: status, stdout lines, stderr text."""

    def __init__(self, returncode, stdout, stderr):
        self.status = returncode
        self.stdout = stdout
        self.stderr = stderr
        self.lines = stdout.splitlines()

    def __repr__(self):
        return "Run(status=%r, stdout=%r, stderr=%r)" % (self.status, self.stdout[:2000], self.stderr[:2000])


def run(args, input_text=None, input_bytes=None, name="tessar-flags", timeout=300):
    """Runs a tessar executable with the given arguments (a list)."""
    data = input_bytes if input_bytes is not None else (
        input_text.encode() if input_text is not None else b"")
    proc = subprocess.run([binary(name)] + list(args), input=data,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return Run(proc.returncode, proc.stdout.decode("utf-8", "replace"),
               proc.stderr.decode("utf-8", "replace"))


def write_temp(testcase, name, text, binary_data=False):
    """Writes a file into a per-test temporary folder and returns its path."""
    import tempfile
    folder = getattr(testcase, "_tessar_tmp", None)
    if folder is None:
        folder = tempfile.mkdtemp(prefix="tessar-test-")
        testcase._tessar_tmp = folder
        testcase.addCleanup(lambda: __import__("shutil").rmtree(folder, ignore_errors=True))
    path = os.path.join(folder, name)
    with open(path, "wb" if binary_data else "w") as f:
        f.write(text)
    return path


# ---- DIMACS helpers -------------------------------------------------------

def cnf_text(num_vars, clauses):
    lines = ["p cnf %d %d" % (num_vars, len(clauses))]
    lines += [" ".join(map(str, c)) + " 0" for c in clauses]
    return "\n".join(lines) + "\n"


def parse_cnf(text):
    """Clauses of a DIMACS CNF text (header and comments ignored)."""
    clauses, current = [], []
    for line in text.splitlines():
        line = line.strip()
        if not line or line[0] in "cp%":
            continue
        for tok in line.split():
            v = int(tok)
            if v == 0:
                clauses.append(current)
                current = []
            else:
                current.append(v)
    return clauses


def model_from_v_lines(lines):
    """The set of true variables from "v ..." lines of SAT/PB mode (signed
    numbers, no terminating 0 required)."""
    values = {}
    for line in lines:
        if line.startswith("v"):
            for tok in line[1:].split():
                v = int(tok)
                if v != 0:
                    values[abs(v)] = v > 0
    return values


def satisfies(clauses, values):
    """True when the assignment (dict var -> bool; missing = False) satisfies
    every clause."""
    for c in clauses:
        if not any(values.get(abs(l), False) == (l > 0) for l in c):
            return False
    return True


def random_cnf(rng, num_vars, num_clauses, k=3):
    clauses = []
    for _ in range(num_clauses):
        vs = rng.sample(range(1, num_vars + 1), min(k, num_vars))
        clauses.append([v if rng.random() < 0.5 else -v for v in vs])
    return clauses


def brute_force_models(num_vars, clauses):
    """All satisfying assignments as tuples of booleans (index 0 = var 1)."""
    models = []
    for bits in range(1 << num_vars):
        values = {v + 1: bool(bits >> v & 1) for v in range(num_vars)}
        if satisfies(clauses, values):
            models.append(tuple(values[v + 1] for v in range(num_vars)))
    return models


class TessarTestCase(unittest.TestCase):
    maxDiff = None

    def assertStatus(self, result, status):
        self.assertEqual(result.status, status, msg=repr(result))
