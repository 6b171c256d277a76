"""DIMACS reading and answer checking shared by the benchmark scripts.

Reads plain or gzip-compressed CNF/WCNF text, and checks a model given as
the signed numbers of "v" lines against the clauses, independently of any
solver."""

import gzip
import os
import sys

# The end-to-end tests' support module holds the one DIMACS reader.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import tessar_test  # noqa: E402


def open_text(path):
    with open(path, "rb") as f:
        magic = f.read(2)
    if magic == b"\x1f\x8b":
        return gzip.open(path, "rt", errors="replace")
    return open(path, "r", errors="replace")


def read_cnf(path):
    """(declared variable count, list of clauses) of a DIMACS CNF file.
    Comment lines ("c"), the header and "%" end markers are skipped."""
    with open_text(path) as f:
        return tessar_test.parse_dimacs(f.read())


def values_from_output(text):
    """The assignment printed on "v" lines (dict variable -> bool), or None
    when there is no "v" line."""
    lines = text.splitlines()
    if not any(line.startswith("v") for line in lines):
        return None
    return tessar_test.model_from_v_lines(lines)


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
