"""OPB reading and answer checking for the pseudo-Boolean benchmark.

Reads the linear constraints of an OPB file (plain or gzip) with integers
of any size, including the ">=", "=" and "<=" relations and "~x" negated
literals that other solvers accept, and checks an assignment against them
independently of any solver. An objective line is skipped: the benchmark
is about satisfiability."""

import re

from dimacs import open_text

_TERM = re.compile(r"([+-]?\d+)\s*(~?)x(\d+)")
_RELATION = re.compile(r"(>=|<=|=)\s*([+-]?\d+)\s*$", re.S)


def read_opb(path):
    """List of (terms, relation, bound), terms as (coefficient, variable,
    negated) triples."""
    with open_text(path) as f:
        body = "\n".join(line for line in f.read().splitlines() if not line.lstrip().startswith("*"))
    constraints = []
    for statement in body.split(";"):
        statement = statement.strip()
        if not statement or statement.startswith(("min:", "max:")):
            continue
        relation = _RELATION.search(statement)
        if relation is None:
            raise ValueError("cannot read constraint: " + statement[:80])
        left = statement[:relation.start()]
        terms = [(int(a), int(v), neg == "~") for a, neg, v in _TERM.findall(left)]
        constraints.append((terms, relation.group(1), int(relation.group(2))))
    return constraints


def values_from_output(text):
    """The assignment of "v" lines, as dict variable -> bool, in either
    notation: signed numbers ("v 1 -2") or literals ("v x1 -x2"); None
    without a "v" line."""
    values, seen = {}, False
    for line in text.splitlines():
        if not line.startswith("v"):
            continue
        seen = True
        for token in line[1:].split():
            negative = token.startswith("-")
            name = token.lstrip("-")
            if name.startswith("x"):
                name = name[1:]
            if name.isdigit() and int(name) != 0:
                values[int(name)] = not negative
    return values if seen else None


def first_violated(constraints, values):
    """The first constraint the assignment violates (a variable without a
    value counts as false), or None when all hold."""
    for constraint in constraints:
        terms, relation, bound = constraint
        total = 0
        for a, v, negated in terms:
            if values.get(v, False) != negated:
                total += a
        if (relation == ">=" and total < bound) or (relation == "<=" and total > bound) or \
                (relation == "=" and total != bound):
            return constraint
    return None
