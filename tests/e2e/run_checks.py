"""What the end-to-end hunts assert about a run: a Mismatch is a check
against a reference that failed, and the checks of runs that enumerate
models (-n=K) in modes sat and pbs."""

import tessar_test as tt


class Mismatch(AssertionError):
    pass


def expect(condition, message):
    if not condition:
        raise Mismatch(message)


def checked_models(body, num_vars, holds):
    """The keys of the models printed after "s SATISFIABLE", in their order:
    each "c Model N" line numbered in turn, each model naming every variable,
    satisfying `holds` and printed once."""
    expect(len(body) % 2 == 0, "model blocks cut short")
    keys = []
    for i in range(0, len(body), 2):
        expect(body[i] == "c Model %d" % (i // 2 + 1), "model number line %r" % body[i])
        values = tt.model_from_v_lines([body[i + 1]])
        expect(sorted(values) == list(range(1, num_vars + 1)), "model line lists other variables")
        expect(holds(values), "a printed model is no model: %r" % body[i + 1])
        keys.append(tt.model_key(values, num_vars))
    expect(len(set(keys)) == len(keys), "a model was printed twice")
    return keys


def enumeration_check(run, wanted, expected, num_vars, holds):
    """-n=wanted: min(wanted, all) distinct models, each a model."""
    if not expected:
        expect(run.status == 20 and run.lines in (["s UNSATISFIABLE"], ["UNSATISFIABLE"]),
               "unsatisfiable input: status %d, lines %r" % (run.status, run.lines[:3]))
        return
    expect(run.status == 10, "status %d" % run.status)
    expect(run.lines[:1] == ["s SATISFIABLE"], "status line %r" % run.lines[:1])
    body = run.lines[1:]
    count = min(wanted, len(expected)) if wanted else len(expected)
    expect(len(body) == 2 * count, "%d model lines, %d models wanted" % (len(body), 2 * count))
    checked_models(body, num_vars, holds)


def count_check(run, wanted, total, holds, num_vars):
    """-n=wanted against clasp's model count: each printed model checked."""
    if total == 0:
        expect(run.status == 20, "status %d for an unsatisfiable input" % run.status)
        return
    count = min(wanted, total) if wanted else total
    expect(run.status == 10 and run.lines[:1] == ["s SATISFIABLE"], "status %d" % run.status)
    body = run.lines[1:]
    expect(len(body) == 2 * count, "%d models printed, %d expected" % (len(body) // 2, count))
    checked_models(body, num_vars, holds)
