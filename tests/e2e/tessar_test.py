"""Shared helpers for the end-to-end tests: run the real executables and
check what they print independently of the solver."""

import os
import random
import shutil
import subprocess
import tempfile
import time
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


def run_from_every_source(testcase, args, name, data, binary_name="tessar-flags"):
    """Runs the executable on the bytes given as a named file, as that file
    redirected to standard input, and through a pipe: [(source, Run)]."""
    path = write_temp(testcase, name, data, binary_data=True)
    results = [("file", run(args + [path], name=binary_name))]
    with open(path, "rb") as f:
        proc = subprocess.run([binary(binary_name)] + list(args), stdin=f, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=300)
    results.append(("redirected", Run(proc.returncode, proc.stdout.decode("utf-8", "replace"),
                                      proc.stderr.decode("utf-8", "replace"))))
    results.append(("pipe", run(args, input_bytes=data, name=binary_name)))
    return results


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


def parse_dimacs(text):
    """(declared variable count, clauses) of a DIMACS CNF text. Comment lines
    are skipped; a "%" line ends the clauses (the SATLIB convention), and a
    last clause without its 0 still counts. The count is 0 without a header."""
    clauses, current, declared = [], [], 0
    for line in text.splitlines():
        line = line.strip()
        if not line or line[0] == "c":
            continue
        if line[0] == "p":
            parts = line.split()
            if len(parts) >= 3:
                declared = int(parts[2])
            continue
        if line[0] == "%":
            break
        for tok in line.split():
            v = int(tok)
            if v == 0:
                clauses.append(current)
                current = []
            else:
                current.append(v)
    if current:
        clauses.append(current)
    return declared, clauses


def parse_cnf(text):
    """The clauses of a DIMACS CNF text."""
    return parse_dimacs(text)[1]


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


def clause_holds(clause, values):
    """True when the assignment (dict var -> bool; missing = False) makes a
    literal of the clause true."""
    return any(values.get(abs(l), False) == (l > 0) for l in clause)


def satisfies(clauses, values):
    """True when the assignment (dict var -> bool; missing = False) satisfies
    every clause."""
    return all(clause_holds(c, values) for c in clauses)


def planted_cnf(seed, num_vars, num_clauses):
    """Random 3-clauses that each agree with one fixed assignment: returns
    (truth, clauses), truth[v] the planted value of variable v."""
    rng = random.Random(seed)
    truth = [rng.random() < 0.5 for _ in range(num_vars + 1)]
    clauses = []
    while len(clauses) < num_clauses:
        clause = [v if rng.random() < 0.5 else -v for v in rng.sample(range(1, num_vars + 1), 3)]
        if any((l > 0) == truth[abs(l)] for l in clause):
            clauses.append(clause)
    return truth, clauses


def compile_preload(test_class, name, source):
    """Compiles C source into a shared library name.so, to be preloaded
    (LD_PRELOAD), in a folder of its own that goes when the test class is
    done; returns the library's path."""
    folder = tempfile.mkdtemp(prefix="tessar-%s-" % name)
    test_class.addClassCleanup(shutil.rmtree, folder, ignore_errors=True)
    source_path = os.path.join(folder, name + ".c")
    with open(source_path, "w") as out:
        out.write(source)
    library = os.path.join(folder, name + ".so")
    subprocess.run(["cc", "-shared", "-fPIC", "-o", library, source_path, "-ldl"], check=True)
    return library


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


def wait_until_reading_stdin(testcase, proc):
    """Returns once the process is blocked reading standard input, so that its
    signal handler is installed and it is inside the parse. Skips the test
    where /proc does not tell."""
    if os.uname().machine != "x86_64":
        testcase.skipTest("read(2) is system call 0 on x86_64 only")
    path = "/proc/%d/syscall" % proc.pid
    for _ in range(10 ** 7):
        try:
            with open(path) as f:
                fields = f.read().split()
        except OSError:
            testcase.skipTest("no /proc/PID/syscall")
        # read(0, ...) blocked: the handler and the solver are in place.
        if len(fields) >= 2 and fields[0] == "0" and int(fields[1], 16) == 0:
            return
        os.sched_yield()
    testcase.fail("the solver never read its input")


def read_lines_until(proc, done):
    """Reads a process's standard output line by line until a line satisfies
    done (or the output ends) and returns the lines. It reads the pipe byte
    by byte: a file object would read ahead into its own buffer, which a
    later communicate() does not see, so lines after these would be lost."""
    fd = proc.stdout.fileno()
    lines, line = [], bytearray()
    while True:
        byte = os.read(fd, 1)
        if not byte:
            if line:
                lines.append(line.decode())
            return lines
        if byte != b"\n":
            line += byte
            continue
        lines.append(line.decode())
        line = bytearray()
        if done(lines[-1]):
            return lines



def signal_after_lines(proc, after_lines, delay, signal_number):
    """Reads `after_lines` lines of a run's output (none if 0), waits `delay`
    seconds and sends it the signal; returns the lines read."""
    count = [0]

    def done(line):
        count[0] += 1
        return count[0] >= after_lines
    lines = read_lines_until(proc, done) if after_lines else []
    time.sleep(delay)
    proc.send_signal(signal_number)
    return lines

def interrupt_when(argv, done, signal_number, timeout=60, env=None):
    """Starts argv (with the environment env, or this one), sends it
    signal_number once an output line satisfies done, and returns (status,
    every output line, standard error)."""
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    try:
        lines = read_lines_until(proc, done)
        proc.send_signal(signal_number)
        rest, err = proc.communicate(timeout=timeout)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return proc.returncode, lines + rest.decode().splitlines(), err


def is_sanitizer_build(name="tessar-flags"):
    """True when the executable was built with AddressSanitizer, which
    reserves more address space than any limit a test could set."""
    with open(binary(name), "rb") as f:
        return b"__asan_init" in f.read()


def has_assertions(name="tessar-flags"):
    """True for the Debug tier, whose invariant checks cost time linear in
    the size of every record at each propagation fixpoint."""
    with open(binary(name), "rb") as f:
        return b"recordsAreConsistent()" in f.read()


class TessarTestCase(unittest.TestCase):
    maxDiff = None

    def assertStatus(self, result, status):
        self.assertEqual(result.status, status, msg=repr(result))


# ---- SAT and PB mode output -----------------------------------------------

def run_raw(args, input_bytes=b"", name="tessar-flags", timeout=300):
    """Runs an executable and returns (status, stdout bytes, stderr bytes),
    for tests that compare bytes exactly (for instance the byte 255)."""
    proc = subprocess.run([binary(name)] + list(args), input=input_bytes,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return proc.returncode, proc.stdout, proc.stderr


def model_blocks(testcase, lines):
    """Checks the shape of SAT/PB-mode output ("s ..." once, then pairs of
    "c Model i" and "v ..." with i counting from 1) and returns the status
    line and the list of models (dict var -> bool)."""
    testcase.assertTrue(lines, "no output")
    status_line = lines[0]
    testcase.assertTrue(status_line.startswith("s "), lines[:3])
    models = []
    body = lines[1:]
    testcase.assertEqual(len(body) % 2, 0, body[:4])
    for i in range(0, len(body), 2):
        testcase.assertEqual(body[i], "c Model %d" % (i // 2 + 1))
        testcase.assertTrue(body[i + 1] == "v" or body[i + 1].startswith("v "), body[i + 1][:80])
        models.append(model_from_v_lines([body[i + 1]]))
    return status_line, models


def model_key(values, num_vars):
    return tuple(values.get(v, False) for v in range(1, num_vars + 1))


def pigeonhole(pigeons, holes):
    """Clauses saying that every pigeon sits in a hole and no hole holds
    two pigeons (unsatisfiable when pigeons > holes)."""
    var = lambda p, h: p * holes + h + 1
    clauses = [[var(p, h) for h in range(holes)] for p in range(pigeons)]
    clauses += [[-var(p, h), -var(q, h)] for h in range(holes)
                for p in range(pigeons) for q in range(p + 1, pigeons)]
    return clauses


def parity_chain(rng, num_vars, parity, chunk=3):
    """The XOR of variables 1..num_vars equals parity, in clauses: the sum
    is split into XORs of at most `chunk` inputs linked by fresh variables.
    Returns (number of variables, clauses)."""
    clauses = []
    next_var = num_vars + 1
    inputs = list(range(1, num_vars + 1))
    rng.shuffle(inputs)
    while len(inputs) > chunk:
        group, inputs = inputs[:chunk - 1], inputs[chunk - 1:]
        out = next_var
        next_var += 1
        clauses += xor_clauses(group + [out], 0)  # out = XOR of group
        inputs.append(out)
    clauses += xor_clauses(inputs, parity)
    return next_var - 1, clauses


def xor_clauses(variables, parity):
    """Clauses of XOR(variables) == parity: one clause per assignment of the
    wrong parity, forbidding it."""
    clauses = []
    k = len(variables)
    for bits in range(1 << k):
        if bin(bits).count("1") % 2 != parity:
            # Forbid the assignment in which variable i is true iff bit i.
            clauses.append([-v if bits >> i & 1 else v for i, v in enumerate(variables)])
    return clauses
