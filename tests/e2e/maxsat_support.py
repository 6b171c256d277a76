"""MaxSAT helpers for the end-to-end tests and the benchmark: writing and
reading WCNF in both notations, brute-force and cbc optima, and an
independent checker of everything a MaxSAT run prints."""

import os
import random
import re
import shutil
import subprocess
import tempfile

from tessar_test import clause_holds, parse_dimacs


class Instance:
    """A weighted partial MaxSAT instance: hard clauses, soft (weight,
    clause) pairs, and the number of variables the model line lists."""

    def __init__(self, num_vars, hard, soft):
        self.num_vars = num_vars
        self.hard = [list(c) for c in hard]
        self.soft = [(w, list(c)) for w, c in soft]

    def top(self):
        return sum(w for w, _ in self.soft) + 1

    def classic(self, weighted=True):
        """Classic notation: "p wcnf N M TOP" (or "p cnf" when every clause
        is soft of weight 1 and weighted is False)."""
        clauses = len(self.hard) + len(self.soft)
        if not weighted:
            assert not self.hard and all(w == 1 for w, _ in self.soft)
            lines = ["p cnf %d %d" % (self.num_vars, clauses)]
            lines += [" ".join(map(str, c + [0])) for _, c in self.soft]
            return "\n".join(lines) + "\n"
        top = self.top()
        lines = ["p wcnf %d %d %d" % (self.num_vars, clauses, top)]
        lines += [" ".join(map(str, [top] + c + [0])) for c in self.hard]
        lines += [" ".join(map(str, [w] + c + [0])) for w, c in self.soft]
        return "\n".join(lines) + "\n"

    def evaluation(self):
        """The evaluation notation: no header, "h" for hard clauses."""
        lines = ["c evaluation notation"]
        lines += [" ".join(["h"] + [str(l) for l in c] + ["0"]) for c in self.hard]
        lines += [" ".join(map(str, [w] + c + [0])) for w, c in self.soft]
        return "\n".join(lines) + "\n"

    def cost(self, values):
        """Cost of an assignment (dict var -> bool); None when it violates a
        hard clause."""
        if not all(clause_holds(c, values) for c in self.hard):
            return None
        return sum(w for w, c in self.soft if not clause_holds(c, values))


def parse_wcnf(text):
    """Reads either notation into an Instance. In the classic notation a
    clause is hard when its weight equals the top weight of the header line;
    without a top weight every clause is soft."""
    lines = text.splitlines()
    first = next((l.strip() for l in lines if l.strip() and not l.strip().startswith("c")), "")
    hard, soft = [], []
    if first.split()[:2] == ["p", "cnf"]:
        num_vars, clauses = parse_dimacs(text)
        return Instance(num_vars, [], [(1, c) for c in clauses])
    if first.startswith("p"):
        tokens = []
        header = None
        for line in lines:
            s = line.strip()
            if not s or s.startswith("c"):
                continue
            if s.startswith("p"):
                header = s.split()
                continue
            tokens += s.split()
        weighted = header[1] == "wcnf"
        num_vars = int(header[2])
        top = int(header[4]) if weighted and len(header) > 4 else None
        i = 0
        while i < len(tokens):
            weight = 1
            if weighted:
                weight = int(tokens[i])
                i += 1
            clause = []
            while int(tokens[i]) != 0:
                clause.append(int(tokens[i]))
                i += 1
            i += 1
            if top is not None and weight == top:
                hard.append(clause)
            else:
                soft.append((weight, clause))
        return Instance(num_vars, hard, soft)
    num_vars = 0
    for line in lines:
        tokens = line.split()
        if not tokens or tokens[0] == "c":
            continue
        clause = [int(t) for t in tokens[1:-1]]
        num_vars = max([num_vars] + [abs(l) for l in clause])
        if tokens[0] == "h":
            hard.append(clause)
        else:
            soft.append((int(tokens[0]), clause))
    return Instance(num_vars, hard, soft)


# ---- Reference optima -----------------------------------------------------

def brute_force_optimum(instance):
    """The optimum over all assignments of the mentioned variables, or None
    when the hard clauses are unsatisfiable."""
    variables = sorted({abs(l) for c in instance.hard for l in c} |
                       {abs(l) for _, c in instance.soft for l in c})
    index = {v: i for i, v in enumerate(variables)}
    full = (1 << len(variables)) - 1

    def masks(clause):
        pos = neg = 0
        for l in clause:
            if l > 0:
                pos |= 1 << index[l]
            else:
                neg |= 1 << index[-l]
        return pos, neg

    hard = [masks(c) for c in instance.hard]
    soft = sorted(((w,) + masks(c) for w, c in instance.soft if w), reverse=True)
    best = None
    for bits in range(full + 1):
        other = ~bits & full
        if not all(bits & pos or other & neg for pos, neg in hard):
            continue
        cost = 0
        for w, pos, neg in soft:
            if not (bits & pos or other & neg):
                cost += w
                if best is not None and cost >= best:
                    break
        if best is None or cost < best:
            best = cost
    return best


def model_costs(instance):
    """The set of costs of all assignments of the mentioned variables that
    satisfy the hard clauses: every "c ub " value must be one of them."""
    variables = sorted({abs(l) for c in instance.hard for l in c} |
                       {abs(l) for _, c in instance.soft for l in c})
    costs = set()
    for bits in range(1 << len(variables)):
        value = {v: bool(bits >> i & 1) for i, v in enumerate(variables)}
        if all(any(value[abs(l)] == (l > 0) for l in c) for c in instance.hard):
            costs.add(sum(w for w, c in instance.soft if not any(value[abs(l)] == (l > 0) for l in c)))
    return costs


def cbc_optimum(instance, timeout=600):
    """The optimum computed by cbc on the 0-1 program of the instance (one
    relaxation variable per soft clause), or None when infeasible."""
    folder = tempfile.mkdtemp(prefix="tessar-cbc-")
    try:
        lp = os.path.join(folder, "model.lp")
        solution = os.path.join(folder, "solution.txt")
        variables = set()
        rows = []

        def row(clause, relax=None):
            # sum of literals >= 1, with (1 - x) for negative literals; the LP
            # reader refuses a variable twice in a row, so repeated literals
            # count once and a clause with both signs of a variable holds
            clause = sorted(set(clause), key=abs)
            if any(-l in clause for l in clause):
                return None
            terms, constant = [], 0
            for l in clause:
                variables.add("x%d" % abs(l))
                if l > 0:
                    terms.append("+ x%d" % l)
                else:
                    terms.append("- x%d" % -l)
                    constant += 1
            if relax:
                terms.append("+ " + relax)
            return "%s >= %d" % (" ".join(terms) if terms else "0 x0", 1 - constant)

        objective = []
        for c in instance.hard:
            rows.append(row(c))
        for i, (w, c) in enumerate(instance.soft):
            if w == 0:
                continue
            relax = "r%d" % i
            constraint = row(c, relax)
            if constraint is None:
                continue
            variables.add(relax)
            objective.append("+ %d %s" % (w, relax))
            rows.append(constraint)
        rows = [r for r in rows if r is not None]
        variables.add("x0")
        with open(lp, "w") as f:
            f.write("Minimize\n obj: %s\nSubject To\n" % (" ".join(objective) if objective else "0 x0"))
            for i, r in enumerate(rows):
                f.write(" c%d: %s\n" % (i, r))
            f.write("Binary\n %s\nEnd\n" % " ".join(sorted(variables)))
        out = subprocess.run(["cbc", lp, "solve", "solu", solution], stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout).stdout.decode()
        with open(solution) as f:
            first = f.readline()
        # "Infeasible - ..." or "Integer infeasible - ...": no 0-1 solution.
        if first.startswith(("Infeasible", "Integer infeasible")):
            return None
        m = re.match(r"Optimal - objective value (-?[0-9.e+]+)", first)
        if not m:
            raise RuntimeError("cbc gave no optimum: %r / %s" % (first, out[-500:]))
        return int(round(float(m.group(1))))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# ---- Random instances -----------------------------------------------------

def random_instance(rng, num_vars, num_hard, num_soft, max_weight=10, max_len=3):
    """Random weighted partial MaxSAT: hard clauses of 2..3 literals and soft
    clauses of 1..max_len literals with weights 1..max_weight."""
    def clause(length):
        vs = rng.sample(range(1, num_vars + 1), min(length, num_vars))
        return [v if rng.random() < 0.5 else -v for v in vs]

    hard = [clause(rng.randint(2, 3)) for _ in range(num_hard)]
    soft = [(rng.randint(1, max_weight), clause(rng.randint(1, max_len))) for _ in range(num_soft)]
    return Instance(num_vars, hard, soft)


# ---- Checking a run -------------------------------------------------------

class Outcome:
    """What a checked run printed: 'optimum' (with value and model cost),
    'unsat' or 'unknown'."""

    def __init__(self, kind, value=None):
        self.kind = kind
        self.value = value


def model_values(line, evaluation, num_vars):
    """Values of the model line: "v 1 -2 ..." (classic) or "v 0110..."
    (evaluation notation). Raises AssertionError on a malformed line."""
    if evaluation and line != "v":  # "v" alone: a file without clauses reads as classic
        assert line.startswith("v "), line[:80]
        bits = line[2:]
        assert len(bits) == num_vars and set(bits) <= {"0", "1"}, line[:80]
        return {i + 1: b == "1" for i, b in enumerate(bits)}
    assert line == "v" or line.startswith("v "), line[:80]
    numbers = [int(t) for t in line[1:].split()]
    assert [abs(n) for n in numbers] == list(range(1, num_vars + 1)), line[:80]
    return {abs(n): n > 0 for n in numbers}


def check_run(lines, status, instance, evaluation=False, model_checkable=True):
    """Checks the output protocol of one MaxSAT run against the instance and
    returns an Outcome. Raises AssertionError with a reason on any fault:
    a line of unknown kind, "c ub " values that do not strictly decrease,
    "o " values that decrease, a final "o " that differs from the printed
    model's cost or from the last "c ub ", a model that violates a hard
    clause, or an exit status that does not match the result."""
    ubs, lbs = [], []
    i = 0
    while i < len(lines) and (lines[i].startswith("o ") or lines[i].startswith("c ub ")):
        if lines[i].startswith("o "):
            lbs.append(int(lines[i][2:]))
        else:
            ubs.append(int(lines[i][5:]))
        i += 1
    rest = lines[i:]
    assert all(a > b for a, b in zip(ubs, ubs[1:])), "c ub values do not decrease: %r" % ubs
    assert all(a <= b for a, b in zip(lbs, lbs[1:])), "o values decrease: %r" % lbs
    if rest in (["s UNSATISFIABLE"], ["UNSATISFIABLE"]):
        assert status == 20, status
        assert not ubs, "a model was reported before unsatisfiable"
        return Outcome("unsat")
    if rest == ["s UNKNOWN"]:
        assert status == 1, status
        return Outcome("unknown")
    assert status == 10, "status %r with output %r" % (status, lines[-3:])
    assert len(rest) == 1 and rest[0] == "s OPTIMUM FOUND" or \
        len(rest) == 2 and rest[0] == "s OPTIMUM FOUND", "unexpected lines: %r" % [l[:80] for l in rest]
    assert lbs, "no final o line"
    optimum = lbs[-1]
    assert ubs and ubs[-1] == optimum, "last c ub %r differs from the optimum %r" % (ubs[-1:], optimum)
    assert min(ubs) >= optimum >= max(lbs), (lbs, ubs)
    if len(rest) == 2 and model_checkable:
        values = model_values(rest[1], evaluation, instance.num_vars)
        cost = instance.cost(values)
        assert cost is not None, "the model violates a hard clause"
        assert cost == optimum, "the model costs %r, the last o line says %r" % (cost, optimum)
    return Outcome("optimum", optimum)


def optimum_mismatch(outcome, expected, reference):
    """Why a run's outcome disagrees with the reference's optimum (None:
    unsatisfiable hard clauses), or None when it agrees."""
    if expected is None:
        return None if outcome.kind == "unsat" else "reported %s for unsatisfiable hard clauses" % outcome.kind
    if outcome.kind == "optimum" and outcome.value == expected:
        return None
    return "optimum %r, %s %r" % (getattr(outcome, "value", None), reference, expected)
