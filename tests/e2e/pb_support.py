"""Pseudo-Boolean helpers for the end-to-end tests (mode pbs): writing and
reading OPB, random constraints, and an independent check and exhaustive
enumeration of models.

A constraint is (terms, relation, bound): terms a list of (coefficient,
variable) pairs, relation ">=" or "="."""

import re


def opb_text(num_vars, constraints, header=True):
    """OPB text of the constraints, with the header comment that other
    solvers (clasp) need."""
    lines = ["* #variable= %d #constraint= %d" % (num_vars, len(constraints))] if header else []
    for terms, relation, bound in constraints:
        lines.append(" ".join("%+d x%d" % (a, v) for a, v in terms) + " %s %d ;" % (relation, bound))
    return "\n".join(lines) + "\n"


def pb_holds(constraint, values):
    """True when the assignment (dict var -> bool; missing = False)
    satisfies the constraint."""
    terms, relation, bound = constraint
    total = sum(a for a, v in terms if values.get(v, False))
    return total >= bound if relation == ">=" else total == bound


def pb_satisfies(constraints, values):
    return all(pb_holds(c, values) for c in constraints)


def pb_models(num_vars, constraints, limit=None):
    """All models (tuples of booleans, index 0 = variable 1) by exhaustive
    search with bound pruning; stops after `limit` models when given."""
    # Per constraint and per variable the coefficient sum on that variable.
    rows = []
    for terms, relation, bound in constraints:
        coef = [0] * (num_vars + 2)
        for a, v in terms:
            coef[v] += a
        rows.append((coef, relation, bound))
    # Remaining positive and negative potential after variable i.
    suffix = []
    for coef, _, _ in rows:
        pos = [0] * (num_vars + 2)
        neg = [0] * (num_vars + 2)
        for v in range(num_vars, 0, -1):
            pos[v] = pos[v + 1] + max(coef[v], 0)
            neg[v] = neg[v + 1] + min(coef[v], 0)
        suffix.append((pos, neg))
    models = []
    values = [False] * (num_vars + 1)
    sums = [0] * len(rows)

    def feasible(v):
        for k, (coef, relation, bound) in enumerate(rows):
            pos, neg = suffix[k]
            if sums[k] + pos[v] < bound:
                return False
            if relation == "=" and sums[k] + neg[v] > bound:
                return False
        return True

    def search(v):
        if limit is not None and len(models) >= limit:
            return
        if not feasible(v):
            return
        if v > num_vars:
            models.append(tuple(values[1:]))
            return
        for value in (False, True):
            values[v] = value
            if value:
                for k, (coef, _, _) in enumerate(rows):
                    sums[k] += coef[v]
            search(v + 1)
            if value:
                for k, (coef, _, _) in enumerate(rows):
                    sums[k] -= coef[v]
        values[v] = False

    search(1)
    return models


def random_pb(rng, num_vars, num_constraints, max_terms=6, max_coefficient=5, equality_rate=0.1,
              repeat_rate=0.05, tightness=0.6):
    """Random constraints over variables 1..num_vars: cardinality-like ones
    (all coefficients 1) and weighted ones with signed coefficients, now and
    then an equality or a variable repeated within a constraint. An at-least
    bound lies in the lowest `tightness` part of the reachable range (plus
    one beyond it)."""
    constraints = []
    for _ in range(num_constraints):
        k = rng.randint(1, min(max_terms, num_vars))
        variables = rng.sample(range(1, num_vars + 1), k)
        if k > 1 and rng.random() < repeat_rate:
            variables.append(rng.choice(variables))
        if rng.random() < 0.4:
            terms = [(1, v) for v in variables]
        else:
            terms = [(rng.choice([c for c in range(-max_coefficient, max_coefficient + 1) if c != 0]), v)
                     for v in variables]
        low = sum(a for a, _ in terms if a < 0)
        high = sum(a for a, _ in terms if a > 0)
        if rng.random() < equality_rate:
            constraints.append((terms, "=", rng.randint(low, high)))
        else:
            top = low + int((high - low + 1) * tightness)
            constraints.append((terms, ">=", rng.randint(low, top)))
    return constraints


def parse_opb(text):
    """The constraints of a well-formed OPB text of the accepted subset
    ("*" comments, terms "COEFFICIENT xN", ">=" or "=", bound, ";")."""
    body = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("*"))
    constraints = []
    for statement in body.split(";"):
        statement = statement.split("*")[0] if statement.lstrip().startswith("*") else statement
        if not statement.strip():
            continue
        match = re.fullmatch(r"\s*(.*?)\s*(>=|=)\s*([+-]?\d+)\s*", statement, re.S)
        terms = [(int(a), int(v)) for a, v in re.findall(r"([+-]?\d+)\s*x\s*(\d+)", match.group(1))]
        constraints.append((terms, match.group(2), int(match.group(3))))
    return constraints
