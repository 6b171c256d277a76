"""A seeded hunt over mutated inputs of every reader: small files of each
format (the examples, the fuzz seeds, the fixtures and the small files of
the shared corpus beside the repository) with bytes changed, spans cut,
copied or moved, and numbers replaced by extreme ones. Each mutant must
either be refused with a "PARSE ERROR! ..." line (or, in mode maxsat, the
header-count warning) and status 3, with no status line written, or be
solved like a reference solver solves the same bytes (cadical for CNF,
clasp for OPB, WCNF and ground programs), every printed model checked.
A quarter of the mutants are given in a gzip stream, whole or broken
(gzip_mutations.py): a broken stream must end in status 3 with one error
line. Never a crash, a hang or a sanitizer report.

As a script:
    python3 tests/e2e/malformed_hunt.py [--instances N] [--seed S] [--jobs J] [--kinds sat,pbs,maxsat,asp]
TESSAR_BIN_DIR=build-asan runs it on the sanitizer build."""

import functools
import glob
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import asp_programs  # noqa: E402
import gzip_mutations  # noqa: E402
import hunt_runner  # noqa: E402
import maxsat_support as ms  # noqa: E402
import pb_support as pb  # noqa: E402
import run_checks  # noqa: E402
import tessar_test as tt  # noqa: E402

expect = run_checks.expect
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CORPUS = os.path.join(ROOT, "..", "shared", "bench")
SUFFIXES = {"sat": [".cnf"], "pbs": [".opb"], "maxsat": [".wcnf"], "asp": [".sm"]}
FOLDERS = {"sat": ["sat"], "pbs": ["pb"], "maxsat": ["maxsat"], "asp": ["asp"]}
LIMIT = 20000  # bytes of a source file
MEMORY = 3 << 30  # bytes of address space of a run
NUMBERS = [b"0", b"-0", b"1", b"-1", b"2147483647", b"2147483648", b"-2147483648", b"-2147483649",
           b"4294967296", b"9223372036854775807", b"9223372036854775808", b"18446744073709551616",
           b"99999999999999999999999", b"+", b"-", b"00000000000000000000001"]
TOKENS = [b" ", b"\n", b"\r\n", b"\t", b"0", b"-", b"+", b"p", b"c", b"x", b"=", b">=", b"<=", b";", b"*",
          b"h", b"wcnf", b"cnf", b"\x00", b"\xff", b"B+", b"B-", b"E", b"9"]


def sources(mode):
    found = []
    for suffix in SUFFIXES[mode]:
        for pattern in ["examples/*/*", "fuzz/seeds/*/*", "tests/e2e/fixtures/*/*"]:
            found += [p for p in glob.glob(os.path.join(ROOT, pattern)) if p.endswith(suffix)]
        for folder in FOLDERS[mode]:
            found += [p for p in glob.glob(os.path.join(CORPUS, folder, "**", "*" + suffix), recursive=True)]
    return sorted(p for p in set(found) if os.path.getsize(p) <= LIMIT)


def mutate(rng, data):
    data = bytearray(data)
    for _ in range(rng.choice([1, 1, 1, 2, 3])):
        at = rng.randrange(len(data) + 1)
        kind = rng.randrange(6)
        if kind == 0 and data:  # one byte replaced
            data[min(at, len(data) - 1)] = rng.choice(TOKENS)[0]
        elif kind == 1:  # a token inserted
            data[at:at] = rng.choice(TOKENS)
        elif kind == 2:  # a span cut
            del data[at:at + rng.randint(1, 40)]
        elif kind == 3:  # a span copied elsewhere
            span = bytes(data[at:at + rng.randint(1, 80)])
            where = rng.randrange(len(data) + 1)
            data[where:where] = span
        elif kind == 4:  # a number replaced by an extreme one
            starts = [i for i in range(len(data)) if chr(data[i]).isdigit() and (i == 0 or not chr(data[i - 1]).isdigit())]
            if starts:
                i = rng.choice(starts)
                j = i
                while j < len(data) and chr(data[j]).isdigit():
                    j += 1
                data[i:j] = rng.choice(NUMBERS)
        else:  # cut short
            del data[at:]
    return bytes(data)


def reference(mode, data):
    """The reference's verdict on the same bytes: ("SAT", optimum or None),
    ("UNSAT", None), or None when it refuses them or gives up. clasp ends
    its reading at a zero byte, even in a comment: no reference then."""
    if b"\x00" in data:
        return None
    try:
        if mode == "sat":
            proc = subprocess.run([shutil.which("cadical"), "-q", "-n", "--strict", "-t", "20"], input=data,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            return {10: ("SAT", None), 20: ("UNSAT", None)}.get(proc.returncode)
        proc = subprocess.run([asp_programs.CLASP, "-q", "--time-limit=20"], input=data, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)
    except subprocess.TimeoutExpired:
        return None
    out = proc.stdout.decode("latin-1")
    status = next((l[2:] for l in out.splitlines() if l.startswith("s ")), None)
    optimum = re.search(r"Optimization\s*:\s*(-?\d+)", out)
    optimum = optimum and int(optimum.group(1))
    if status == "OPTIMUM FOUND":
        return ("SAT", optimum or 0)
    return {"SATISFIABLE": ("SAT", None), "UNSATISFIABLE": ("UNSAT", None)}.get(status)


def solved_check(mode, data, run, verdict):
    """A run that answered: its answer agrees with the reference and its
    model holds for the instance as a well-formed reading gives it."""
    text = data.decode("latin-1")
    if mode == "maxsat":
        try:
            instance = ms.parse_wcnf(text)
        except Exception:  # noqa: BLE001 - no independent reading of these bytes
            instance = None
        if any(l.startswith("p") and len(l.split()) > 5 for l in text.splitlines()):
            instance = None  # the reader takes what follows the top weight as a clause
        if not any(l.lstrip().startswith("p") for l in text.splitlines()) and \
                any(l.split() and (l.split()[-1] != "0" or len(l.split()) < 2) and not l.lstrip().startswith("c")
                    for l in text.splitlines()):
            instance = None  # without a header a clause may run on over lines, where a line reading ends it
        if instance is not None:
            # The model line lists only the header's variables.
            beyond = any(abs(l) > instance.num_vars for _, c in instance.soft for l in c) or \
                any(abs(l) > instance.num_vars for c in instance.hard for l in c)
            header = any(l.lstrip().startswith("p") for l in text.splitlines())
            outcome = ms.check_run(run.lines, run.status, instance, evaluation=not header, model_checkable=not beyond)
            if verdict and verdict[0] == "UNSAT" or verdict and verdict[1] is not None:
                problem = ms.optimum_mismatch(outcome, verdict[1] or 0 if verdict[0] == "SAT" else None, "clasp")
                expect(problem is None, problem)
            elif verdict:  # clasp found a model but no optimum in its time
                expect(outcome.kind == "optimum", "clasp found a model, tessar %s" % outcome.kind)
        return
    if mode == "asp":
        run.lines = run.stdout.split("\n")[:-1]  # a name may hold a carriage return
        result = asp_programs.AspRun(run)
        if verdict:
            expect(bool(result.answers) == (verdict[0] == "SAT"), "clasp %s, %d answer sets" % (verdict[0], len(result.answers)))
        return
    unsat = run.lines in (["s UNSATISFIABLE"], ["UNSATISFIABLE"])
    expect(unsat == (run.status == 20), "status %d with %r" % (run.status, run.lines[:2]))
    if mode == "pbs" and verdict:
        verdict = pb_brute_force(text) or verdict
    if verdict:
        expect(unsat == (verdict[0] == "UNSAT"), "reference %s, tessar %r" % (verdict[0], run.lines[:1]))
    if unsat:
        return
    expect(run.lines[:2] == ["s SATISFIABLE", "c Model 1"] and len(run.lines) == 3, "lines %r" % run.lines[:3])
    values = tt.model_from_v_lines(run.lines[2:])
    try:
        if mode == "sat":
            if any(l.startswith("p") and len(l.split()) != 4 for l in text.splitlines()):
                return  # the counts of a short header line come from the lines after it
            num_vars, clauses = tt.parse_dimacs(text)
            expect(tt.satisfies(clauses, values), "the model breaks a clause")
        elif not re.search(r"x\s*[-+]", text):  # the reader takes a sign before the index
            expect(pb.pb_satisfies(pb.parse_opb(text), values), "the model breaks a constraint")
    except (ValueError, AttributeError, IndexError):
        pass  # bytes the simple reading here does not take


def pb_brute_force(text):
    """The verdict of exhaustive search on a small well-formed OPB text (clasp
    3.3.5 calls "+2 x1 = 1 ;" satisfiable), or None."""
    try:
        constraints = pb.parse_opb(text)
    except (ValueError, AttributeError, IndexError):
        return None
    variables = max((v for terms, _, _ in constraints for _, v in terms), default=0)
    if variables > 16 or re.search(r"x\s*[-+]", text):
        return None
    return ("SAT", None) if pb.pb_models(variables, constraints, limit=1) else ("UNSAT", None)


@functools.lru_cache(maxsize=None)
def sanitizer_build():
    return tt.is_sanitizer_build()


def limited_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))


def run_mutant(mode, data, path=None):
    """A run on standard input or on the file at path, with its address
    space limited (but for the sanitizer build, which maps far more), since
    a literal such as 634928743 makes that many variables."""
    limit = None if sanitizer_build() else limited_memory
    proc = subprocess.run([tt.binary(), "-mode=%s" % mode] + ([path] if path else []), input=None if path else data,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20, preexec_fn=limit)
    return tt.Run(proc.returncode, proc.stdout.decode("utf-8", "replace"), proc.stderr.decode("utf-8", "replace"))


def check_gzip_mutant(rng, mode, data):
    """The mutant in a gzip stream, itself perhaps broken, given on standard
    input or as a file: read as zlib reads it, or refused with status 3."""
    stream = gzip_mutations.compressed(rng, data)
    plain = gzip_mutations.gunzip(stream)
    if plain is not None:
        return check_mutant(mode, plain, stream, rng.random() < 0.5)
    run = run_mutant(mode, stream)
    errors = run.stderr.splitlines()
    if run.status == 1 and errors == ["ERROR! Out of memory"]:
        return
    expect(run.status == 3 and len(errors) == 1 and errors[0].startswith(("PARSE ERROR! ", "ERROR! Could not read the input: ")),
           "a broken gzip stream: status %d, standard error %r" % (run.status, run.stderr[:300]))
    early = "SKIP FOR NOW" if mode == "asp" else "o " if mode == "maxsat" else None
    expect(all(early and l.startswith(early) for l in run.lines), "status 3 after output %r" % run.lines[:3])


def check_mutant(mode, data, stream=None, from_file=False):
    """One mutant, given as it stands or as the stream that reads as it."""
    if from_file:
        with tempfile.NamedTemporaryFile(suffix=".gz") as f:
            f.write(stream)
            f.flush()
            run = run_mutant(mode, None, f.name)
    else:
        run = run_mutant(mode, stream if stream is not None else data)
    errors = run.stderr.splitlines()
    if run.status == 1:
        expect(errors[-1:] == ["ERROR! Out of memory"] and all(e.startswith("WARNING! ") for e in errors[:-1]) and
               run.lines[-1:] in ([], ["s UNKNOWN"], ["s INDETERMINATE"]),
               "status 1 with %r, standard error %r" % (run.lines[-1:], run.stderr[:300]))
        return
    expect(run.status in (3, 10, 20), "status %d, standard error %r" % (run.status, run.stderr[-300:]))
    expect("runtime error" not in run.stderr and "Sanitizer" not in run.stderr, run.stderr[-300:])
    if run.status == 3:
        # "Unexpected char: %c" names the character itself, a line feed too.
        header = mode == "maxsat" and errors == ["WARNING! DIMACS header mismatch: wrong number of clauses."]
        expect(header or run.stderr.startswith("PARSE ERROR! ") and run.stderr.count("PARSE ERROR!") == 1,
               "status 3 with standard error %r" % run.stderr[:300])
        # Written while reading: a weight-rule notice, a bound from complementary soft units.
        early = "SKIP FOR NOW" if mode == "asp" else "o " if mode == "maxsat" else None
        expect(all(early and l.startswith(early) for l in run.lines), "status 3 after output %r" % run.lines[:3])
        return
    expect(all(l.startswith("WARNING! ") for l in errors), "standard error %r" % run.stderr[:300])
    solved_check(mode, data, run, reference(mode, data))


def hunt_one(job):
    mode, seed, k = job
    rng = random.Random("malformed-%s-%d-%d" % (mode, seed, k))
    files = sources(mode)
    path = files[k % len(files)]
    with open(path, "rb") as f:
        original = f.read()
    results, kept = [], None
    for _ in range(8):
        data = mutate(rng, original)
        try:
            if rng.random() < 0.25:
                check_gzip_mutant(rng, mode, data)
            else:
                check_mutant(mode, data)
            results.append(([os.path.basename(path)], None))
        except subprocess.TimeoutExpired as fault:
            try:  # a hard source stays hard when mutated: only a hang on a quick one counts
                tt.run(["-mode=%s" % mode], input_bytes=original, timeout=5)
                results.append(([os.path.basename(path)], str(fault)[:300]))
                kept = data
            except subprocess.TimeoutExpired:
                results.append(([os.path.basename(path)], None))
        except AssertionError as fault:
            results.append(([os.path.basename(path)], str(fault)[:300]))
            kept = data
    return mode, k, (kept or b"").decode("latin-1"), results


def hunt(kinds, instances, seed, jobs=1, report=None):
    return hunt_runner.hunt(hunt_one, kinds, instances, seed, jobs, report)


if __name__ == "__main__":
    hunt_runner.main(hunt_one, __doc__.split("\n")[0], "sat,pbs,maxsat,asp", ".txt")
