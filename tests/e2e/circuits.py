"""Structured random instances for the scale hunt: gate definitions in
clauses (which bounded elimination resolves away), miters of a circuit and
a rewritten copy (unsatisfiable unless the copy is broken), variables
renamed through equivalences, and pseudo-Boolean and MaxSAT problems built
from the same pieces."""

import maxsat_support as ms
import pb_support as pb
import tessar_test as tt


def gate_clauses(kind, out, a, b):
    """Clauses of out = a AND b, a OR b or a XOR b over literals."""
    if kind == "and":
        return [[-out, a], [-out, b], [out, -a, -b]]
    if kind == "or":
        return [[out, -a], [out, -b], [-out, a, b]]
    return [[-out, a, b], [-out, -a, -b], [out, -a, b], [out, a, -b]]


class Circuit:
    """Gates over inputs 1..inputs; each gate (kind, a, b) with signed
    operand literals, its output the next variable."""

    def __init__(self, rng, inputs, gates):
        self.inputs = inputs
        self.gates = []
        for g in range(gates):
            signals = inputs + g
            window = range(max(1, signals - 3 * inputs), signals + 1)  # keeps the depth growing
            a, b = rng.sample(window, 2) if len(window) > 1 else (1, 1)
            self.gates.append((rng.choice(["and", "or", "xor"]), rng.choice([1, -1]) * a, rng.choice([1, -1]) * b))

    def clauses(self, first_var, rewrite=False, rng=None, broken=False):
        """Clauses of the gates with outputs from first_var on; inputs stay
        variables 1..inputs. A rewritten circuit computes the same outputs
        through other gates (De Morgan, XOR as two ANDs and an OR), with
        helper variables after the outputs; a broken one swaps one gate's
        kind. Returns (clauses, output literal per gate, next free variable)."""
        outputs, clauses = [], []
        helper = first_var + len(self.gates)
        spoiled = rng.randrange(len(self.gates)) if broken else -1
        signal = lambda l: l if abs(l) <= self.inputs else (1 if l > 0 else -1) * outputs[abs(l) - self.inputs - 1]  # noqa: E731
        for g, (kind, a, b) in enumerate(self.gates):
            a, b, out = signal(a), signal(b), first_var + g
            if g == spoiled:
                kind = {"and": "or", "or": "xor", "xor": "and"}[kind]
            if not rewrite or kind == "or" and rng.random() < 0.5:
                clauses += gate_clauses(kind, out, a, b)
            elif kind == "and":  # out = NOT (NOT a OR NOT b)
                clauses += gate_clauses("or", -out, -a, -b)
            elif kind == "or":
                clauses += gate_clauses("and", -out, -a, -b)
            else:  # out = (a AND NOT b) OR (NOT a AND b)
                left, right = helper, helper + 1
                helper += 2
                clauses += gate_clauses("and", left, a, -b) + gate_clauses("and", right, -a, b)
                clauses += gate_clauses("or", out, left, right)
            outputs.append(out)
        return clauses, outputs, helper


def constrained_circuit(rng, inputs, gates):
    """A circuit with some outputs fixed and a few random clauses over its
    signals: satisfiable or not, with long chains to eliminate."""
    circuit = Circuit(rng, inputs, gates)
    clauses, outputs, next_var = circuit.clauses(inputs + 1)
    for out in rng.sample(outputs, min(len(outputs), rng.randint(1, 6))):
        clauses.append([rng.choice([1, -1]) * out])
    signals = list(range(1, next_var))
    for _ in range(rng.randint(0, inputs)):
        clauses.append([rng.choice([1, -1]) * v for v in rng.sample(signals, 3)])
    return next_var - 1, clauses


def miter(rng, inputs, gates, broken=False):
    """A circuit and its rewritten copy with some output pair made to
    differ: unsatisfiable, and satisfiable now and then when broken."""
    circuit = Circuit(rng, inputs, gates)
    first, outputs, next_var = circuit.clauses(inputs + 1)
    second, copies, next_var = circuit.clauses(next_var, rewrite=True, rng=rng, broken=broken)
    differ = []
    for a, b in zip(outputs[-4:], copies[-4:]):
        d = next_var
        next_var += 1
        differ.append(d)
        clauses = gate_clauses("xor", d, a, b)
        first += clauses
    first.append(differ)
    return next_var - 1, first + second


def with_equivalent_copies(rng, num_vars, clauses):
    """Some variables get a twin tied to them by an equivalence (now and
    then through a chain of two), and each clause names the variable or its
    twin at random: the same models on the original variables."""
    twin, next_var, extra = {}, num_vars + 1, []
    for v in rng.sample(range(1, num_vars + 1), num_vars // 3):
        chain = [v]
        for _ in range(rng.choice([1, 1, 2])):
            sign = rng.choice([1, -1])
            extra += [[-chain[-1], sign * next_var], [chain[-1], -sign * next_var]]
            chain.append(sign * next_var)
            next_var += 1
        twin[v] = chain[-1]
    renamed = []
    for c in clauses:
        renamed.append([(twin[abs(l)] * (1 if l > 0 else -1)) if abs(l) in twin and rng.random() < 0.5 else l
                        for l in c])
    return next_var - 1, renamed + extra


def pb_structure(rng):
    """Knapsacks, an assignment with exactly-one rows, at-most-k blocks
    and clauses, over 20 to 80 variables."""
    shape = rng.choice(["knapsack", "assignment", "mixed"])
    constraints = []
    if shape == "assignment":
        n = rng.randint(4, 8)
        var = lambda i, j: i * n + j + 1  # noqa: E731
        constraints += [([(1, var(i, j)) for j in range(n)], "=", 1) for i in range(n)]
        constraints += [([(-1, var(i, j)) for i in range(n)], ">=", -1) for j in range(n)]
        num_vars = n * n
        for _ in range(rng.randint(0, 2 * n)):  # forbidden cells and a cost ceiling
            constraints.append(([(-1, rng.randint(1, num_vars))], ">=", 0))
        costs = [(-rng.randint(1, 20), v) for v in range(1, num_vars + 1)]
        constraints.append((costs, ">=", -rng.randint(4 * n, 12 * n)))
    else:
        num_vars = rng.randint(20, 80)
        for _ in range(rng.randint(1, 4)):
            items = rng.sample(range(1, num_vars + 1), rng.randint(5, min(25, num_vars)))
            weights = [rng.randint(1, rng.choice([10, 1000, 100000])) for _ in items]
            constraints.append(([(-w, v) for w, v in zip(weights, items)], ">=", -sum(weights) // 2))
            constraints.append(([(rng.randint(1, 50), v) for v in items], ">=", rng.randint(10, 25 * len(items) // 2)))
        if shape == "mixed":
            constraints += pb.random_pb(rng, num_vars, rng.randint(num_vars // 4, num_vars), max_terms=10,
                                        max_coefficient=rng.choice([1, 7]), equality_rate=0.05, tightness=0.5)
            for c in tt.random_cnf(rng, num_vars, rng.randint(0, 2 * num_vars), k=3):
                terms = [(1 if l > 0 else -1, abs(l)) for l in c]
                constraints.append((terms, ">=", 1 - sum(1 for l in c if l < 0)))
    constraints.append(([(1, v) for v in range(1, num_vars + 1)], ">=", 0))
    return num_vars, constraints


def maxsat_over_circuit(rng):
    """Hard gate definitions (and now and then a miter's), soft wishes on
    inputs and outputs with weights from one of several schemes."""
    inputs, gates = rng.randint(8, 30), rng.randint(20, 300)
    num_vars, hard = constrained_circuit(rng, inputs, gates) if rng.random() < 0.7 else \
        miter(rng, inputs // 2 + 2, gates // 2, broken=True)
    scheme = rng.choice([[1], [1, 2, 3], [1, 10, 100], list(range(1, 1000)), [7, 7, 8], [2 ** 30, 1]])
    soft = []
    for v in rng.sample(range(1, num_vars + 1), min(num_vars, rng.randint(10, 60))):
        soft.append((rng.choice(scheme), [rng.choice([1, -1]) * v]))
    for _ in range(rng.randint(0, 20)):
        soft.append((rng.choice(scheme), [rng.choice([1, -1]) * v for v in rng.sample(range(1, num_vars + 1), 2)]))
    return ms.Instance(num_vars, hard, soft)
