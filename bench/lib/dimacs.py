"""DIMACS reading and answer checking shared by the benchmark scripts.

Reads plain or gzip-compressed CNF/WCNF text, and checks a model given as
the signed numbers of "v" lines against the clauses, independently of any
solver."""

import gzip


def open_text(path):
    with open(path, "rb") as f:
        magic = f.read(2)
    if magic == b"\x1f\x8b":
        return gzip.open(path, "rt", errors="replace")
    return open(path, "r", errors="replace")


def read_cnf(path):
    """(declared variable count, list of clauses) of a DIMACS CNF file.
    Comment lines ("c"), the header and "%" end markers are skipped."""
    clauses, current, declared = [], [], 0
    with open_text(path) as f:
        for line in f:
            s = line.strip()
            if not s or s[0] == "c":
                continue
            if s[0] == "p":
                parts = s.split()
                if len(parts) >= 3:
                    declared = int(parts[2])
                continue
            if s[0] == "%":
                break
            for token in s.split():
                v = int(token)
                if v == 0:
                    clauses.append(current)
                    current = []
                else:
                    current.append(v)
    if current:
        clauses.append(current)
    return declared, clauses


def values_from_output(text):
    """The assignment printed on "v" lines (dict variable -> bool), or None
    when there is no "v" line."""
    values, seen = {}, False
    for line in text.splitlines():
        if line.startswith("v"):
            seen = True
            for token in line[1:].split():
                v = int(token)
                if v != 0:
                    values[abs(v)] = v > 0
    return values if seen else None


def status_from_output(text):
    """The word after "s " on the first status line (SATISFIABLE, ...), or
    the bare "UNSATISFIABLE" line; None when there is neither."""
    for line in text.splitlines():
        if line.startswith("s "):
            return line[2:].strip()
        if line.strip() == "UNSATISFIABLE":
            return "UNSATISFIABLE"
    return None


def first_falsified_clause(clauses, values):
    """The first clause that the assignment does not satisfy (a variable
    without a value satisfies no literal), or None when all hold."""
    for clause in clauses:
        if not any(values.get(abs(l)) == (l > 0) for l in clause):
            return clause
    return None
