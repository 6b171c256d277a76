"""Answer-set benchmark: tessar-flags -mode=asp beside clasp on a folder of
ground programs (numeric format, plain or gzip), in two runs: the first
answer set (-n=1, clasp -n 1) and all answer sets (-n=0, clasp -n 0).

Every answer is checked. A printed answer set is verified independently:
the program with constraints fixing exactly its named atoms must still
have an answer set (asked of clasp as a black box). With all answer sets,
the set printed must equal clasp's when both finish, no answer set may be
printed twice, and the count must match the folder's REFERENCE.tsv when it
gives one.

Usage: asp_bench.py --tessar BIN --folder DIR --limit S --jobs N --results DIR"""

import argparse
import gzip
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchkit  # noqa: E402

CLASP = shutil.which("clasp") or "clasp"


def _read_program(path):
    """(rule lines, named atoms: name -> number, rest after the rules)."""
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", errors="replace") as f:
        text = f.read()
    lines = text.split("\n")
    end = next(i for i, line in enumerate(lines) if line.strip() == "0")
    names = {}
    i = end + 1
    while i < len(lines) and lines[i].strip() != "0":
        number, _, name = lines[i].partition(" ")
        if number.strip():
            names[name] = int(number)
        i += 1
    return (lines[:end], names, lines[end:])


program_of = benchkit.cached_by_path(_read_program)


def is_answer_set(path, answer):
    """True when the program has an answer set whose named atoms are
    exactly `answer` (a set of names)."""
    rules, names, rest = program_of(path)
    unknown = [a for a in answer if a not in names]
    if unknown:
        return False
    fixed = ["1 1 1 1 %d" % names[a] if a in answer else "1 1 1 0 %d" % names[a] for a in names]
    with tempfile.NamedTemporaryFile("w", suffix=".sm", delete=False) as f:
        f.write("\n".join(rules + fixed + rest))
        check = f.name
    try:
        proc = subprocess.run([CLASP, "-n", "1", "-q", check], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=600)
    finally:
        os.unlink(check)
    return proc.returncode in (10, 30)


def digest(answer):
    return hashlib.blake2b("\0".join(sorted(answer)).encode(), digest_size=16).digest()


class Answers:
    """What one run printed: digests of all answer sets, the first few as
    name sets, the status lines, and whether the output was well formed.
    Read line by line, so that millions of answer sets stay cheap."""

    def __init__(self, lines, keep=10):
        self.digests = []
        self.first = []
        self.unsatisfiable = False
        self.satisfiable = False
        self.malformed = False
        expect_atoms = False
        for line in lines:
            line = line.rstrip("\n")
            if expect_atoms:
                answer = frozenset(line.split())
                self.digests.append(digest(answer))
                if len(self.first) < keep:
                    self.first.append(answer)
                expect_atoms = False
            elif line.startswith("Answer: "):
                expect_atoms = True
            elif line == "UNSATISFIABLE":
                self.unsatisfiable = True
            elif line == "SATISFIABLE":
                self.satisfiable = True
        if expect_atoms:
            self.malformed = True


class CapturedSolver(benchkit.Solver):
    """A solver whose standard output goes to a file (runs that enumerate
    millions of answer sets would not fit in memory)."""

    def __init__(self, name, command, folder):
        super().__init__(name, command)
        self.folder = folder

    def output_path(self, instance):
        key = hashlib.blake2b(instance.encode(), digest_size=8).hexdigest()
        return os.path.join(self.folder, "%s-%s.out" % (self.name, key))

    def argv(self, path):
        return ["sh", "-c", 'exec "$@" > "$0"', self.output_path(path)] + super().argv(path)


class PlainInputSolver(CapturedSolver):
    """clasp reads no gzip: it gets a decompressed copy of such inputs
    (made once, before its runs start, so the time is not counted)."""

    def __init__(self, name, command, folder, inputs):
        super().__init__(name, command, folder)
        self.inputs = inputs
        self.copies = {}

    def prepare(self, instances):
        for path in instances:
            if path.endswith(".gz"):
                copy = os.path.join(self.inputs, hashlib.blake2b(path.encode(), digest_size=8).hexdigest() + ".sm")
                with gzip.open(path, "rb") as src, open(copy, "wb") as dst:
                    shutil.copyfileobj(src, dst)
                self.copies[path] = copy

    def argv(self, path):
        argv = super().argv(path)
        copy = self.copies.get(path)
        return argv[:-1] + [copy] if copy else argv

    def cleanup(self):
        for copy in self.copies.values():
            os.unlink(copy)


def answers_of(run):
    solver = run.solver
    if isinstance(solver, CapturedSolver):
        path = solver.output_path(run.instance)
        try:
            if run.timed_out:
                return None
            with open(path, errors="replace") as f:
                return Answers(f)
        finally:
            if os.path.exists(path):
                os.unlink(path)
    return None if run.timed_out else Answers(run.stdout.split("\n"))


def expected_count(reference, path):
    status, value = reference.get(os.path.normpath(os.path.abspath(path)), (None, None))
    if value and value.isdigit():
        return status, int(value)
    return status, None


def make_judge(reference, all_answers, counts):
    def judge_clasp(run, answers):
        if run.timed_out:
            return "TIMEOUT"
        if answers.satisfiable and run.exit_status in (10, 30):
            counts[("clasp", run.instance)] = len(answers.digests)
            return "SAT"
        if answers.unsatisfiable and run.exit_status == 20:
            counts[("clasp", run.instance)] = 0
            return "UNSAT"
        return "ERROR:%s" % run.exit_status

    def judge_tessar(run, answers, other, other_answers):
        if run.timed_out:
            return "TIMEOUT"
        if answers.malformed:
            return "WRONG: malformed output"
        status, count = expected_count(reference, run.instance)
        other_finished = other_answers is not None and other.verdict in ("SAT", "UNSAT")
        if answers.digests:
            if run.exit_status != 10 or answers.unsatisfiable:
                return "WRONG: status %s after answer sets" % run.exit_status
            if not all_answers and len(answers.digests) != 1:
                return "WRONG: %d answer sets printed for -n=1" % len(answers.digests)
            if len(set(answers.digests)) != len(answers.digests):
                return "WRONG: an answer set printed twice"
            counts[("tessar", run.instance)] = len(answers.digests)
            if all_answers and other_finished:
                if set(answers.digests) != set(other_answers.digests):
                    return "WRONG: %d answer sets, clasp %d or a different set" % (
                        len(answers.digests), len(other_answers.digests))
            elif all_answers and count is not None and count != len(answers.digests):
                return "WRONG: %d answer sets, %d expected" % (len(answers.digests), count)
            # Verified independently: the first one, or the first ten.
            for a in answers.first:
                if not is_answer_set(run.instance, a):
                    return "WRONG: printed set is no answer set"
            return "SAT"
        if not answers.unsatisfiable or run.exit_status != 20:
            return "ERROR:%s" % run.exit_status
        counts[("tessar", run.instance)] = 0
        if other_finished and other_answers.first and is_answer_set(run.instance, other_answers.first[0]):
            return "WRONG: UNSATISFIABLE, clasp's answer set holds"
        if status == "SAT":
            return "WRONG: UNSATISFIABLE, SAT expected"
        return "UNSAT"

    judged = set()

    def judge(run, group):
        # Both runs of an instance are judged together, on the first call.
        if run.instance in judged:
            return
        judged.add(run.instance)
        mine, other = group["tessar"], group["clasp"]
        mine_answers, other_answers = answers_of(mine), answers_of(other)
        other.verdict = judge_clasp(other, other_answers)
        mine.verdict = judge_tessar(mine, mine_answers, other, other_answers)
    return judge


def main():
    parser = argparse.ArgumentParser()
    benchkit.add_common_arguments(parser)
    args = parser.parse_args()

    instances = benchkit.find_instances(args.folder, [".sm", ".sm.gz"])
    if not instances:
        sys.exit("no ground programs (.sm, .sm.gz) under " + args.folder)
    reference = benchkit.read_reference(args.folder)
    os.makedirs(args.results, exist_ok=True)
    wrong = []
    with open(os.path.join(args.results, "summary.txt"), "w") as summary_file:
        out = benchkit.Tee(sys.stdout, summary_file)
        benchkit.print_heading("ASP", "programs", instances, args, reference, out)
        for all_answers in (False, True):
            n = "0" if all_answers else "1"
            label = "all answer sets" if all_answers else "first answer set"
            capture = os.path.join(args.results, "output")
            os.makedirs(capture, exist_ok=True)
            clasp = PlainInputSolver("clasp", [CLASP, "-n", n, "{input}"], capture, capture)
            clasp.prepare(instances)
            solvers = [CapturedSolver("tessar", [args.tessar, "-mode=asp", "-n=" + n, "{input}"], capture), clasp]
            counts = {}
            print("\n== %s (-n=%s) ==" % (label, n), file=out)
            start = time.monotonic()
            runs = benchkit.run_all(solvers, instances, args.limit, args.jobs,
                                    make_judge(reference, all_answers, counts))
            clasp.cleanup()
            print("\nTotals, %s (%.0f s elapsed):" % (label, time.monotonic() - start), file=out)
            benchkit.summarise(solvers, instances, runs, args.limit, out)
            if all_answers:
                enumerated = sum(c for (name, _), c in counts.items() if name == "tessar")
                print("answer sets enumerated by tessar: %d" % enumerated, file=out)
            wrong += [(label,) + w for w in benchkit.wrong_answers(solvers, instances, runs)]
            benchkit.save_runs(args.results, "-all" if all_answers else "-first", solvers, instances, runs,
                               args.limit, "ASP %s: tessar vs clasp, limit %g s" % (label, args.limit), out)
        try:
            os.rmdir(os.path.join(args.results, "output"))
        except OSError:
            pass
        for label, name, instance, verdict in wrong:
            print("WRONG ANSWER (%s): %s on %s: %s" % (label, name, instance, verdict), file=out)
        print("\nresults in " + args.results, file=out)
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
