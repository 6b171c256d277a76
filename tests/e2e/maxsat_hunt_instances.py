"""The MaxSAT instances of option_hunt.py and the check of a run on each:
tiny ones whose every model cost brute force knows, structured families
(max-cut, vertex cover, scheduling, weighted random 3-SAT) with clasp's
optimum, the same with weights scaled towards the 64-bit limit, runs ended
by a signal at a random point, and the shared corpus's files (beside the
repository) with their reference answers. Each generator takes a seeded
random.Random and returns (input text, check), check taking the flags."""

import gzip
import os
import signal
import subprocess

import clasp_reference
import maxsat_support as ms
import run_checks
import tessar_test as tt


INT64_MAX = (1 << 63) - 1
TIMEOUT = 60  # seconds per run of a family instance; clasp solved each within 20
CORPUS_SECONDS = 20


def schedule(rng, jobs, slots, clash, hard):
    """Appends to `hard` that each job takes a slot and that two jobs clash in
    a slot with probability `clash`; returns the variable of (job, slot)."""
    def var(j, s):
        return j * slots + s + 1
    for j in range(jobs):
        hard.append([var(j, s) for s in range(slots)])
    for s in range(slots):
        for a in range(jobs):
            for b in range(a + 1, jobs):
                if rng.random() < clash:
                    hard.append([-var(a, s), -var(b, s)])
    return var


def without_statistics(lines):
    """The output lines other than those of -stats, which change nothing else."""
    return [l for l in lines if not l.startswith("c stats ")]


def command(flags):
    """The fixed configuration runs as `tessar`, every other as `tessar-flags`."""
    return [tt.binary("tessar")] if not flags else [tt.binary("tessar-flags"), "-mode=maxsat"] + flags


def run_maxsat(flags, text, timeout=300):
    run = tt.run(command(flags)[1:], text, name="tessar" if not flags else "tessar-flags", timeout=timeout)
    run.lines = without_statistics(run.lines)
    return run


# ---- Tiny instances: brute force knows every model's cost -----------------

def distinct_weights(rng, count):
    kind = rng.choice(["wide", "pow2", "huge", "huge-one", "near-top", "word"])
    if kind == "wide":
        return rng.sample(range(1, 10 ** rng.randint(2, 12)), count) if count < 100 else [1] * count
    if kind == "pow2":
        return [1 << rng.randint(0, 55) for _ in range(count)]
    if kind == "word":  # distinct weights whose total lies at a 32-bit limit (linear search's bound)
        limit = rng.choice([1 << 31, 1 << 32]) + rng.randint(-2, 2)
        weights = rng.sample(range(1, limit // count + 1), count) if limit // count >= count else [1] * count
        weights[0] += max(0, limit - sum(weights))
        return weights
    share = INT64_MAX // max(count, 1)
    if kind == "huge":  # distinct weights whose sum comes within a few units of the largest accepted total
        weights = [share - rng.randint(0, share // 3) for _ in range(count)]
        weights[0] += INT64_MAX - 1 - sum(weights) - rng.randint(0, 2)
        return weights
    if kind == "huge-one":  # one weight dwarfs the others
        weights = [rng.randint(1, 1000) for _ in range(count)]
        weights[rng.randrange(count)] = INT64_MAX - 1000 * count
        return weights
    return [rng.randint(1, 3) for _ in range(count)]


def tiny_instance(rng):
    n = rng.randint(1, 11)
    kind = rng.choice(["mixed", "hard-only", "soft-only", "units", "cut", "cover", "sched"])

    def clause(lo, hi):
        return [rng.choice([1, -1]) * rng.randint(1, n) for _ in range(rng.randint(lo, hi))]

    hard, soft = [], []
    if kind == "cut":
        edges = {tuple(sorted(rng.sample(range(1, n + 1), 2))) for _ in range(2 * n)} if n > 1 else set()
        for a, b in sorted(edges):
            soft += [[a, b], [-a, -b]]
    elif kind == "cover":
        for _ in range(rng.randint(1, 2 * n)):
            a, b = rng.randint(1, n), rng.randint(1, n)
            hard.append([a, b])
        soft = [[-v] for v in range(1, n + 1)]
    elif kind == "sched":  # jobs in slots: each job somewhere, slots hold one, preferences soft
        slots = rng.randint(1, 3)
        jobs = max(1, n // slots)
        n = jobs * slots
        var = schedule(rng, jobs, slots, 0.6, hard)
        soft = [[var(rng.randrange(jobs), rng.randrange(slots))] for _ in range(2 * jobs)]
        soft += [[-var(rng.randrange(jobs), rng.randrange(slots))] for _ in range(jobs)]
    else:
        if kind != "soft-only":
            hard = [clause(1, 3) for _ in range(rng.randint(1, 3 * n))]
        if kind != "hard-only":
            soft = [clause(1, 3) for _ in range(rng.randint(1, 3 * n))]
        if kind == "units" or rng.random() < 0.3:  # repeated and contradictory unit soft clauses
            for _ in range(rng.randint(1, 2 * n)):
                soft.append([rng.choice([1, -1]) * rng.randint(1, min(n, 3))])
        if hard and soft and rng.random() < 0.2:
            soft.append(list(rng.choice(hard)))
    weights = distinct_weights(rng, len(soft)) if soft else []
    if kind == "units" and rng.random() < 0.5:
        weights = [rng.choice([2, 3, 5]) for _ in soft]  # equal pairs cancel
    instance = ms.Instance(n, hard, list(zip(weights, soft)))
    if sum(weights) > INT64_MAX:
        return tiny_instance(rng)
    text = instance.evaluation() if rng.random() < 0.3 else classic_text(rng, instance)
    instance = ms.parse_wcnf(text)
    costs = model_costs(instance)
    optimum = min(costs) if costs else None
    evaluation = not text.startswith("p")
    # "c ub" is the cost of the relaxed problem: a soft clause of several
    # literals is relaxed by a variable that may be false in a model that
    # satisfies the clause, and after cores the relaxed soft literals stand
    # for the input's. Both give an upper bound on the model's own cost.
    # Where the bound is counted on the input's soft literals and these are
    # all unit clauses, every "c ub" is the cost of a model.
    units_only = all(len(c) == 1 for _, c in instance.soft)

    def check(flags):
        run = run_maxsat(flags, text)
        outcome = ms.check_run(run.lines, run.status, instance, evaluation=evaluation)
        problem = ms.optimum_mismatch(outcome, optimum, "brute force")
        run_checks.expect(problem is None, problem)
        for line in run.lines:
            if line.startswith("c ub ") and units_only and counts_input_cost(flags):
                run_checks.expect(int(line[5:]) in costs, "%s is the cost of no model" % line)
            elif line.startswith("o ") and optimum is not None:
                run_checks.expect(int(line[2:]) <= optimum, "%s above the optimum %d" % (line, optimum))
    return text, check


def counts_input_cost(flags):
    """Whether the run counts its upper bounds on the input's soft literals
    (the last of repeated options counts)."""
    last = {}
    for flag in flags:
        name, _, value = flag.lstrip("-").partition("=")
        if name.startswith("no-"):
            last[name[3:]] = False
        else:
            last[name] = value or True
    fast = last.get("maxsat-fast", False)
    return bool(last.get("maxsat-input-cost", fast) or last.get("maxsat-strat", "oll" if fast else "") == "oll"
                or last.get("maxsat-local-search", False))


def classic_text(rng, instance):
    total = sum(w for w, _ in instance.soft)
    top = rng.choice([total + 1, INT64_MAX]) if total < INT64_MAX else INT64_MAX
    if any(w == top for w, _ in instance.soft):
        top = INT64_MAX if top != INT64_MAX else total + 1
    lines = ["p wcnf %d %d %d" % (instance.num_vars, len(instance.hard) + len(instance.soft), top)]
    lines += [" ".join(map(str, [top] + c + [0])) for c in instance.hard]
    lines += [" ".join(map(str, [w] + c + [0])) for w, c in instance.soft]
    return "\n".join(lines) + "\n"


def model_costs(instance):
    """Costs of all models over the mentioned variables, by bit masks."""
    variables = sorted({abs(l) for c in instance.hard for l in c} | {abs(l) for _, c in instance.soft for l in c})
    index = {v: i for i, v in enumerate(variables)}

    def masks(c):
        return (sum(1 << index[l] for l in set(c) if l > 0), sum(1 << index[-l] for l in set(c) if l < 0))

    full = (1 << len(variables)) - 1
    hard = [masks(c) for c in instance.hard]
    soft = [(w,) + masks(c) for w, c in instance.soft]
    costs = set()
    for bits in range(full + 1):
        other = ~bits & full
        if all(bits & p or other & q for p, q in hard):
            costs.add(sum(w for w, p, q in soft if not (bits & p or other & q)))
    return costs


# ---- Structured families against clasp ---------------------------------------

def family_instance(rng, small_weights=True):
    shape = rng.choice(["cut", "cover", "sched", "3sat"])
    hard, soft = [], []
    heavy = rng.random() < 0.5
    weight = (lambda: rng.randint(1, 1000)) if heavy else (lambda: rng.choice([1, 1, 2, 3]))
    if shape == "cut":
        n = rng.randint(16, 40)
        edges = {tuple(sorted(rng.sample(range(1, n + 1), 2))) for _ in range(rng.randint(n, 2 * n))}
        for a, b in sorted(edges):
            w = weight()
            soft += [(w, [a, b]), (w, [-a, -b])]
    elif shape == "cover":
        n = rng.randint(20, 60)
        for _ in range(rng.randint(n, 2 * n)):
            hard.append(rng.sample(range(1, n + 1), 2))
        soft = [(weight(), [-v]) for v in range(1, n + 1)]
    elif shape == "sched":
        jobs, slots = rng.randint(4, 9), rng.randint(2, 4)
        n = jobs * slots
        var = schedule(rng, jobs, slots, 0.5, hard)
        soft = [(weight(), [var(rng.randrange(jobs), rng.randrange(slots))]) for _ in range(3 * jobs)]
    else:
        n = rng.randint(20, 40)
        hard = tt.random_cnf(rng, n, rng.randint(0, n))
        soft = [(weight(), c) for c in tt.random_cnf(rng, n, rng.randint(3 * n, 6 * n))]
    instance = ms.Instance(n, hard, soft)
    status, _, optimum = clasp_reference.clasp_summary(instance.classic().encode(), ["--time-limit=20"])
    if status not in ("OPTIMUM FOUND", "UNSATISFIABLE"):
        return family_instance(rng)
    return instance, (optimum or 0) if status == "OPTIMUM FOUND" else None


def family_check_instance(rng):
    instance, optimum = family_instance(rng)
    text = instance.classic()

    def check(flags):
        run = run_maxsat(flags, text, timeout=TIMEOUT)
        outcome = ms.check_run(run.lines, run.status, instance)
        problem = ms.optimum_mismatch(outcome, optimum, "clasp")
        run_checks.expect(problem is None, problem)
    return text, check


def scaled_instance(rng):
    """A family instance with every weight multiplied by a factor that brings
    the total near the 64-bit limit: the optimum scales by the same factor."""
    instance, optimum = family_instance(rng)
    total = sum(w for w, _ in instance.soft)
    factor = INT64_MAX // (total + 1) - rng.randint(0, 3)
    scaled = ms.Instance(instance.num_vars, instance.hard, [(w * factor, c) for w, c in instance.soft])
    text = classic_text(rng, scaled)

    def check(flags):
        run = run_maxsat(flags, text, timeout=TIMEOUT)
        outcome = ms.check_run(run.lines, run.status, scaled)
        problem = ms.optimum_mismatch(outcome, None if optimum is None else optimum * factor, "clasp x factor")
        run_checks.expect(problem is None, problem)
    return text, check


def signal_instance(rng):
    """A family instance interrupted after a random number of lines or a
    random delay: status 1, "s UNKNOWN" last, bounds on the right side of
    the optimum; or, when the run ended first, the full check."""
    instance, optimum = family_instance(rng)
    text = instance.classic()
    folder = os.environ.get("TMPDIR", "/tmp")
    path = os.path.join(folder, "hunt-%d-%d.wcnf" % (os.getpid(), rng.randrange(1 << 30)))
    with open(path, "w") as f:
        f.write(text)
    after_lines, delay = rng.randint(0, 6), rng.choice([0, 0.001, 0.01, 0.05, 0.2])
    signal_number = rng.choice([signal.SIGINT, signal.SIGTERM])

    def check(flags):
        argv = command(flags) + [path]
        proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            lines = tt.signal_after_lines(proc, after_lines, delay, signal_number)
            rest, err = proc.communicate(timeout=120)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        lines = without_statistics(lines + rest.decode().splitlines())
        if proc.returncode == -signal_number and not lines:
            return  # the signal came before the handler was installed
        outcome = ms.check_run(lines, proc.returncode, instance)
        if outcome.kind == "unknown":
            run_checks.expect(err == b"", "standard error %r" % err[:200])
            for line in lines:
                if optimum is not None and line.startswith("c ub "):
                    run_checks.expect(int(line[5:]) >= optimum, "%s below the optimum %d" % (line, optimum))
                if optimum is not None and line.startswith("o "):
                    run_checks.expect(int(line[2:]) <= optimum, "%s above the optimum %d" % (line, optimum))
            run_checks.expect(optimum is not None or not any(l.startswith("c ub ") for l in lines),
                               "an upper bound for unsatisfiable hard clauses")
        else:
            problem = ms.optimum_mismatch(outcome, optimum, "clasp")
            run_checks.expect(problem is None, problem)
    return text, check, path


CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "bench")


def corpus_files():
    """(path, optimum or None) of the shared corpus's MaxSAT files with a
    reference answer that a peer reached within two seconds."""
    if not hasattr(corpus_files, "cache"):
        corpus_files.cache = []
        with open(os.path.join(CORPUS, "REFERENCE.tsv")) as f:
            for line in f:
                path, mode, status, value, seconds = line.rstrip("\n").split("\t")[:5]
                if mode == "maxsat" and status in ("OPTIMUM", "UNSAT") and float(seconds) < 2:
                    corpus_files.cache.append((os.path.join(CORPUS, path), int(value) if status == "OPTIMUM" else None))
    return corpus_files.cache


def corpus_instance(rng):
    """A corpus file with its reference optimum, solved for at most
    CORPUS_SECONDS and then sent SIGTERM: the bounds printed must hold."""
    path, optimum = rng.choice(corpus_files())
    with open(path, "rb") as f:
        data = f.read()
    text = gzip.decompress(data).decode() if data[:2] == b"\x1f\x8b" else data.decode()
    instance = ms.parse_wcnf(text)
    evaluation = not any(l.startswith("p ") for l in text.splitlines())

    def check(flags):
        proc = subprocess.Popen(command(flags) + [path],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            out, err = proc.communicate(timeout=CORPUS_SECONDS)
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=60)
        lines = without_statistics(out.decode().splitlines())
        outcome = ms.check_run(lines, proc.returncode, instance, evaluation=evaluation)
        if outcome.kind != "unknown":
            problem = ms.optimum_mismatch(outcome, optimum, "the reference")
            run_checks.expect(problem is None, "%s: %s" % (path, problem))
        for line in lines:
            if optimum is not None and line.startswith("c ub "):
                run_checks.expect(int(line[5:]) >= optimum, "%s: %s below the optimum %d" % (path, line, optimum))
            if optimum is not None and line.startswith("o "):
                run_checks.expect(int(line[2:]) <= optimum, "%s: %s above the optimum %d" % (path, line, optimum))
    return path, check
