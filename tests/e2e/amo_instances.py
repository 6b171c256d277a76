"""Weighted MaxSAT instances whose hard clauses make soft clauses mutually
exclusive, for option_hunt.py: vertex cover, independent set and clique on
random graphs (the exclusion direct or through a variable between), covers
with soft pairs beside the soft units, slot preferences of jobs that take
one slot each, graphs whose vertices are soft clauses of one to three
literals (two adjacent soft clauses cannot both hold), exclusion through
chains of implications of any length or through ternary clauses, and many
overlapping cliques. Weights are equal, small, wide, near the 64-bit limit
or one of them far above the rest; some soft clauses are repeated, some
complement another, some repeat a literal, hold their own negation or are
empty, and some longer soft clauses stand among the units. Tiny ones have brute force as the reference, larger ones clasp;
every run must print bounds on the right side of the optimum, and the
optimum with a model of that cost."""

import clasp_reference
import maxsat_hunt_instances as mhi
import maxsat_support as ms
import run_checks

expect = run_checks.expect
TIMEOUT = mhi.TIMEOUT


def graph(rng, n, density):
    return sorted({(a, b) for a in range(1, n + 1) for b in range(a + 1, n + 1) if rng.random() < density})


def weights(rng, count, kinds=("equal", "small", "wide", "distinct", "huge", "one-huge")):
    kind = rng.choice(kinds)
    if count == 0:
        return []
    if kind == "equal":
        return [rng.choice([1, 7])] * count
    if kind == "small":
        return [rng.randint(1, 3) for _ in range(count)]
    if kind == "wide":
        return [rng.randint(1, 10 ** rng.randint(2, 9)) for _ in range(count)]
    if kind == "distinct":
        return mhi.distinct_weights(rng, count)
    share = mhi.INT64_MAX // (count + 1)
    if kind == "one-huge":  # one weight takes nearly all the room, the rest are small
        light = [rng.randint(1, 9) for _ in range(count - 1)]
        return [mhi.INT64_MAX - sum(light) - rng.randint(2, 100)] + light
    return [share - rng.randint(0, share // 4) for _ in range(count)]


def exclusive_instance(rng, n, density):
    """(variables, hard, soft clauses) of one shape over n vertices."""
    shape = rng.choice(["cover", "independent", "clique", "slots", "clauses", "chains", "mixed",
                        "implications", "ternary", "overlap"])
    edges = graph(rng, n, density)
    hard, soft = [], []
    if shape == "cover":  # soft -v; an edge makes the two soft literals exclusive
        hard = [[a, b] for a, b in edges]
        soft = [[-v] for v in range(1, n + 1)]
    elif shape == "independent":
        hard = [[-a, -b] for a, b in edges]
        soft = [[v] for v in range(1, n + 1)]
    elif shape == "clique":
        present = set(edges)
        hard = [[-a, -b] for a in range(1, n + 1) for b in range(a + 1, n + 1) if (a, b) not in present]
        soft = [[v] for v in range(1, n + 1)]
    elif shape == "chains":  # exclusion through a variable between the two soft literals
        for k, (a, b) in enumerate(edges):
            hard += [[-a, n + k + 1], [-(n + k + 1), -b]]
        soft = [[v] for v in range(1, n + 1)]
        n += len(edges)
    elif shape == "implications":  # a -> x1 -> ... -> xk -> not b, chains sharing their steps
        top = n
        for a, b in edges:
            step = a
            for _ in range(rng.randint(0, 4)):
                if rng.random() < 0.3 and top > n:  # join a chain made before
                    nxt = rng.randint(n + 1, top)
                else:
                    top += 1
                    nxt = top
                hard.append([-step, nxt])
                step = nxt
            hard.append([-step, -b])
        soft = [[v] for v in range(1, n + 1)]
        n = top
    elif shape == "ternary":  # a excludes b only through a clause of three literals
        top = n
        for a, b in edges:
            top += 1
            hard += [[-a, -top], [-a, -b, top]]
        soft = [[v] if rng.random() < 0.8 else [v, rng.choice([1, -1]) * rng.randint(1, n)] for v in range(1, n + 1)]
        n = top
    elif shape == "overlap":  # many cliques of soft literals over shared vertices
        for _ in range(rng.randint(1, 2 * n)):
            members = rng.sample(range(1, n + 1), rng.randint(2, min(n, 5)))
            hard += [[-a, -b] for i, a in enumerate(members) for b in members[i + 1:]]
        soft = [[v] for v in range(1, n + 1)]
    elif shape == "mixed":  # a cover with soft pairs beside the soft units
        hard = [[a, b] for a, b in edges]
        soft = [[-v] for v in range(1, n + 1)]
        soft += [[-a, -b] for a, b in graph(rng, n, 0.1)]
    elif shape == "slots":  # each job takes one slot; preferences for slots are soft
        slots = rng.randint(2, 4)
        jobs = max(1, n // slots)
        var = mhi.schedule(rng, jobs, slots, density, hard)
        for j in range(jobs):
            hard += [[-var(j, a), -var(j, b)] for a in range(slots) for b in range(a + 1, slots)]
            soft += [[var(j, s)] for s in range(slots) if rng.random() < 0.7]
        n = jobs * slots
    else:  # vertices are soft clauses over literals of their own
        literals, top = {}, 0
        for v in range(1, n + 1):
            size = rng.choice([1, 1, 2, 3])
            literals[v] = [(top + i + 1) * rng.choice([1, 1, -1]) for i in range(size)]
            top += size
        for a, b in edges:
            hard += [[-x, -y] for x in literals[a] for y in literals[b]]
        soft = [literals[v] for v in range(1, n + 1)]
        n = top
    if soft and rng.random() < 0.3:
        soft.append(list(rng.choice(soft)))  # a repeated soft clause
    if soft and rng.random() < 0.2:
        unit = rng.choice([c for c in soft if len(c) == 1] or [[1]])
        soft.append([-unit[0]])  # one soft literal against another
    if soft and rng.random() < 0.2:  # a soft clause that repeats its literal or holds its negation
        unit = rng.choice(soft)[0]
        soft.append(rng.choice([[unit, unit], [unit, -unit], [unit, unit, -unit]]))
    if rng.random() < 0.1:
        soft.append([])  # always falsified: its weight is certain cost
    if rng.random() < 0.2:
        hard += [[rng.choice([1, -1]) * rng.randint(1, n) for _ in range(3)] for _ in range(rng.randint(1, n))]
    return n, hard, soft


def instance_text(rng, instance):
    return instance.evaluation() if rng.random() < 0.3 else mhi.classic_text(rng, instance)


def bounds_check(text, instance, optimum, reference):
    """The check of one run: every bound on its side of the optimum, then
    the optimum with a model that costs it."""
    evaluation = not text.startswith("p")

    def check(flags):
        run = mhi.run_maxsat(flags, text, timeout=TIMEOUT)
        outcome = ms.check_run(run.lines, run.status, instance, evaluation=evaluation)
        problem = ms.optimum_mismatch(outcome, optimum, reference)
        expect(problem is None, problem)
        for line in run.lines:
            if optimum is not None and line.startswith("o "):
                expect(int(line[2:]) <= optimum, "%s above the optimum %d" % (line, optimum))
            if optimum is not None and line.startswith("c ub "):
                expect(int(line[5:]) >= optimum, "%s below the optimum %d" % (line, optimum))
    return check


def tiny_instance(rng):
    n, hard, soft = exclusive_instance(rng, rng.randint(2, 10), rng.uniform(0.2, 0.9))
    if n > 14:
        return tiny_instance(rng)
    instance = ms.Instance(n, hard, list(zip(weights(rng, len(soft)), soft)))
    if sum(w for w, _ in instance.soft) >= mhi.INT64_MAX:
        return tiny_instance(rng)
    text = instance_text(rng, instance)
    instance = ms.parse_wcnf(text)
    costs = mhi.model_costs(instance)
    return text, bounds_check(text, instance, min(costs) if costs else None, "brute force")


def family_instance(rng):
    n, hard, soft = exclusive_instance(rng, rng.randint(15, 45), rng.uniform(0.1, 0.7))
    # Weights clasp sums without overflow.
    instance = ms.Instance(n, hard, list(zip(weights(rng, len(soft), ("equal", "small", "wide")), soft)))
    text = instance_text(rng, instance)
    instance = ms.parse_wcnf(text)
    status, _, optimum = clasp_reference.clasp_summary(instance.classic().encode(), ["--time-limit=20"])
    if status not in ("OPTIMUM FOUND", "UNSATISFIABLE"):
        return family_instance(rng)
    return text, bounds_check(text, instance, (optimum or 0) if status == "OPTIMUM FOUND" else None, "clasp")
