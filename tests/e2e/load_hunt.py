"""A seeded hunt on the loading of large inputs (a few megabytes) of every
format: plain or gzip, from a file, a pipe or a file as standard input,
some with a parse error deep in the file, some as a gzip stream cut short,
and most ended by SIGINT or SIGTERM at a random point while they load or
just after. Each run
must end in one of the specified ways, with exactly one status line:
- a parse error deep in the file: status 3 and one "PARSE ERROR! ..." line
  (or the "ERROR! Could not read the input: ..." of a stream cut short),
  unless the signal ended the run first;
- modes maxsat and asp ended by the signal: "s UNKNOWN" last, status 1;
  modes sat and pbs: "s INDETERMINATE", "c Model 1" and the trail's values,
  status 0;
- otherwise the answer, every model checked (the instances are easy).
Kind "blocks" lays small instances of every format out against the
reader's blocks (block_layouts.py: sizes near multiples of 1 MiB, tokens
split by the boundaries, long whitespace, comments, numbers of up to 20
digits, errors and ends on a boundary); each must give the output, standard
error and status of the same tokens written compactly.

As a script:
    python3 tests/e2e/load_hunt.py [--instances N] [--seed S] [--jobs J] [--kinds sat,pbs,maxsat,asp,blocks]"""

import gzip
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import asp_programs  # noqa: E402
import block_layouts  # noqa: E402
import hunt_runner  # noqa: E402
import maxsat_support as ms  # noqa: E402
import pb_support as pb  # noqa: E402
import run_checks  # noqa: E402
import tessar_test as tt  # noqa: E402

expect = run_checks.expect
TIMEOUT = 120
BAD_LINES = {"sat": "1 2 x 0\n", "pbs": "+1 x1 +1 ? >= 1 ;\n", "maxsat": "1 2 q 0\n"}


def sat_instance(rng):
    n = rng.randint(20000, 150000)
    planted = [rng.random() < 0.5 for _ in range(n + 1)]
    clauses = tt.random_cnf(rng, n, int(n * rng.uniform(1.0, 3.0)))
    for c in clauses:  # satisfiable by construction
        if not any(planted[abs(l)] == (l > 0) for l in c):
            c[0] = -c[0]
    if not any(abs(l) == n for c in clauses for l in c):
        clauses.append([n if planted[n] else -n])  # else the header's count draws a warning

    def holds(values):
        return tt.satisfies(clauses, values)
    return tt.cnf_text(n, clauses), holds


def pb_instance(rng):
    n = rng.randint(20000, 100000)
    planted = [rng.random() < 0.5 for _ in range(n + 1)]
    constraints = []
    for _ in range(int(n * rng.uniform(0.5, 1.5))):
        variables = rng.sample(range(1, n + 1), rng.randint(2, 5))
        terms = [(rng.choice([1, 2, 3]) * rng.choice([1, 1, -1]), v) for v in variables]
        value = sum(a for a, v in terms if planted[v])  # satisfiable by construction
        constraints.append((terms, ">=", min(value, rng.randint(-2, 2))))

    def holds(values):
        return pb.pb_satisfies(constraints, values)
    return pb.opb_text(n, constraints), holds


def maxsat_instance(rng):
    """Soft units under hard clauses that mostly hold when every variable is
    false, and a few disjoint pairs that do not: a quick optimum whose model
    is checked at its printed cost."""
    n = rng.randint(20000, 150000)
    hard = [[-i, rng.choice([1, -1]) * rng.randint(1, n)] for i in range(1, n + 1)]
    hard += [[i, i + 1] for i in range(1, min(n, 200), 2)]
    soft = [(rng.randint(1, 5), [-i]) for i in range(1, n + 1)]
    instance = ms.Instance(n, hard, soft)
    return instance.classic(), instance


def asp_instance(rng):
    n = rng.randint(5000, 30000)
    program = "{a(1..%d)}. :- a(X), a(X+1). b(X) :- a(X), X \\ 3 = 0." % n
    with tempfile.NamedTemporaryFile("w", suffix=".lp", delete=False) as f:
        f.write(program)
    try:
        text = subprocess.run([asp_programs.GRINGO, "--output=smodels", f.name], stdout=subprocess.PIPE,
                              check=True, timeout=TIMEOUT).stdout.decode()
    finally:
        os.unlink(f.name)

    def holds(names):
        chosen = {int(a[2:-1]) for a in names if a.startswith("a(")}
        derived = {int(a[2:-1]) for a in names if a.startswith("b(")}
        return all(x + 1 not in chosen for x in chosen) and derived == {x for x in chosen if x % 3 == 0}
    return text, holds


def with_bad_line(rng, text, mode):
    """The text with a malformed line past its first half."""
    at = text.index("\n", rng.randrange(len(text) // 2, len(text) - 1)) + 1
    return text[:at] + BAD_LINES[mode] + text[at:]


def run_signalled(argv, data, path, source, delay, signal_number):
    """A run on the input: the file at path as its argument ("file") or as
    standard input ("redirect"), or data through a pipe ("pipe"); sent the
    signal after delay seconds (None: never)."""
    piped = source == "pipe"
    with open(path, "rb") as f:
        proc = subprocess.Popen(argv + ([path] if source == "file" else []),
                                stdin=subprocess.PIPE if piped else f if source == "redirect" else subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        if delay is None:
            out, err = proc.communicate(data if piped else None, timeout=TIMEOUT)
        else:
            if piped:  # half the input before the signal, the rest after it
                try:
                    proc.stdin.write(data[:len(data) // 2])
                except BrokenPipeError:
                    pass
            time.sleep(delay)
            proc.send_signal(signal_number)
            if piped:
                try:
                    proc.stdin.write(data[len(data) // 2:])
                    proc.stdin.close()
                except BrokenPipeError:
                    pass
                proc.stdin = None
            out, err = proc.communicate(timeout=TIMEOUT)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return proc.returncode, out.decode("utf-8", "replace").splitlines(), err.decode("utf-8", "replace")


def load_instance(mode):
    maker = {"sat": sat_instance, "pbs": pb_instance, "maxsat": maxsat_instance, "asp": asp_instance}[mode]

    def make(rng):
        text, reference = maker(rng)
        broken = mode != "asp" and rng.random() < 0.25
        if broken:
            text = with_bad_line(rng, text, mode)
        data = text.encode()
        cut = False
        if rng.random() < 0.5:
            data = gzip.compress(data, compresslevel=rng.choice([1, 6]))
            if rng.random() < 0.2:
                data, cut = data[:rng.randrange(len(data) // 2, len(data))], True
        delay = rng.choice([None, 0, 0.001, 0.01, 0.03, 0.1, 0.3])
        signal_number = rng.choice([signal.SIGINT, signal.SIGTERM])
        source = rng.choice(["file", "pipe", "redirect"])

        def check(flags):
            argv = [tt.binary("tessar")] if mode == "maxsat" and not flags else \
                [tt.binary("tessar-flags"), "-mode=%s" % mode] + flags
            with tempfile.NamedTemporaryFile(suffix=".gz" if data[:2] == b"\x1f\x8b" else ".txt") as f:
                f.write(data)
                f.flush()
                status, lines, err = run_signalled(argv, data, f.name, source, delay, signal_number)
            if delay is not None and status == -signal_number and not lines and not err:
                return  # the signal came before the handler was installed
            errors = err.splitlines()
            statuses = [l for l in lines if l.startswith("s ") or l == "UNSATISFIABLE"]
            expect(len(statuses) <= 1, "status lines %r" % statuses)
            unknown = lines[-1:] == ["s UNKNOWN"] and status == 1 and not errors
            if unknown and delay is not None and mode in ("maxsat", "asp"):
                return
            if broken or cut:
                expect(status == 3 and len(errors) == 1 and
                       errors[0].startswith(("PARSE ERROR! ", "ERROR! Could not read the input: ")),
                       "a broken input: status %d, lines %r, standard error %r" % (status, lines[:2], err[:200]))
                expect(cut or errors[0].startswith("PARSE ERROR! "), "standard error %r" % err[:200])
                expect(all(l.startswith("o ") for l in lines), "output before the error: %r" % lines[:2])
                return
            expect(not errors, "standard error %r" % err[:200])
            if mode == "maxsat":
                outcome = ms.check_run(lines, status, reference)
                expect(outcome.kind == "optimum", "%s, not an optimum" % outcome.kind)
            elif mode == "asp":
                result = asp_programs.AspRun(tt.Run(status, "".join(l + "\n" for l in lines), ""))
                expect(status == 10 and len(result.answers) == 1 and holds_all(reference, result.answers),
                       "status %d, %d answer sets" % (status, len(result.answers)))
            elif lines[:1] == ["s INDETERMINATE"]:
                expect(delay is not None and status == 0 and len(lines) == 3 and lines[1] == "c Model 1",
                       "interrupted: %r" % ([status] + lines[:2]))
            else:
                expect(status == 10 and lines[:2] == ["s SATISFIABLE", "c Model 1"] and len(lines) == 3,
                       "status %d, lines %r" % (status, [l[:40] for l in lines[:3]]))
                expect(reference(tt.model_from_v_lines(lines[2:])), "the model breaks the input")
        return text[:2000], check
    return make


def holds_all(reference, answers):
    return all(reference(a) for a in answers)


def blocks_instance(rng):
    mode = rng.choice(["sat", "maxsat", "pbs", "asp"])
    reference, text = block_layouts.layout(rng, mode)
    data = text.encode()
    if rng.random() < 0.4:
        if rng.random() < 0.3:  # two members, split anywhere or on a block boundary, perhaps an empty one between
            at = rng.randrange(len(data))
            if len(data) > block_layouts.BLOCK and rng.random() < 0.5:
                at = block_layouts.BLOCK + rng.randint(-2, 2)
            middle = gzip.compress(b"") if rng.random() < 0.3 else b""
            data = gzip.compress(data[:at], compresslevel=1) + middle + gzip.compress(data[at:], compresslevel=6)
        else:
            data = gzip.compress(data, compresslevel=rng.choice([1, 6]))
    source = rng.choice(["file", "pipe", "redirect"])
    corrupt = data[:2] == b"\x1f\x8b" and rng.random() < 0.2
    if corrupt:  # one byte of the compressed stream changed: read through a pipe, without a thread, it is the reference
        at = rng.randrange(len(data) // 4, len(data))
        data = data[:at] + bytes([data[at] ^ (1 << rng.randrange(8))]) + data[at + 1:]
        source = rng.choice(["file", "redirect"])
    flags = [] if mode == "maxsat" else ["-mode=%s" % mode] + rng.choice([[], [], ["-n=3"]])
    argv = [tt.binary("tessar" if mode == "maxsat" else "tessar-flags")] + flags

    def check(_):
        expected = subprocess.run(argv, input=data if corrupt else reference.encode(), stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=TIMEOUT)
        with tempfile.NamedTemporaryFile(suffix=".txt") as f:
            f.write(data)
            f.flush()
            status, lines, err = run_signalled(argv, data, f.name, source, None, None)
            err = err.replace(f.name, "<fd:0>")
        want = (expected.returncode, expected.stdout.decode("utf-8", "replace").splitlines(),
                expected.stderr.decode("utf-8", "replace"))
        expect((status, lines, err) == want, "%s %s %s input: status %d, %r / %r; compact input: status %d, %r / %r" % (
            mode, source, "gzip" if data[:2] == b"\x1f\x8b" else "plain", status, lines[:3], err[:200],
            want[0], want[1][:3], want[2][:200]))
    return reference, check


KINDS = {mode: load_instance(mode) for mode in ("sat", "pbs", "maxsat", "asp")}
KINDS["blocks"] = blocks_instance


def hunt_one(job):
    kind, seed, k = job
    rng = random.Random("load-%s-%d-%d" % (kind, seed, k))
    text, check = KINDS[kind](rng)
    flags = [[]] if kind != "maxsat" else [[], rng.choice([["-maxsat-fast"], ["-maxsat-strat=oll"]])]
    if kind == "blocks":
        text = text + "\n" + "-" * 20 + " (compact form; the hunt lays it out against the blocks)\n"
    return kind, k, text, hunt_runner.check_each(check, flags, "TIMEOUT after %d s" % TIMEOUT)


def hunt(kinds, instances, seed, jobs=1, report=None):
    return hunt_runner.hunt(hunt_one, kinds, instances, seed, jobs, report)


if __name__ == "__main__":
    hunt_runner.main(hunt_one, __doc__.split("\n")[0], "sat,pbs,maxsat,asp,blocks", ".txt")
