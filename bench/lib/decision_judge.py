"""The judge of the satisfiability benchmarks (modes sat and pbs): turns a
run's output into SAT, UNSAT, TIMEOUT, ERROR:... or WRONG: reason.

Every solver's claim is checked the same way, the reference solver's too: a
SAT claim needs a printed model that satisfies every constraint of the
instance; an UNSAT claim, which cannot be checked directly, is wrong when
another solver printed a model that holds or when the folder's
REFERENCE.tsv says SAT."""

import os

import dimacs


def claimed(run):
    """What the run says: "SAT", "UNSAT", or None (no answer). Exit status
    30 is clasp's "satisfiable, search space exhausted"."""
    if run.timed_out:
        return None
    status = dimacs.status_from_output(run.stdout)
    if status == "SATISFIABLE" and run.exit_status in (10, 30):
        return "SAT"
    if status == "UNSATISFIABLE" and run.exit_status == 20:
        return "UNSAT"
    return None


def make_judge(reference, problem_of, values_from_output, first_violated):
    """A judge for benchkit.run_all. problem_of(path) reads an instance
    (cached); values_from_output(text) gives the printed assignment or
    None; first_violated(problem, values) the first constraint it breaks
    or None."""

    def violation(run):
        """None when the run printed a model that holds, else the reason."""
        values = values_from_output(run.stdout)
        if values is None:
            return "no model"
        bad = first_violated(problem_of(run.instance), values)
        return None if bad is None else "model violates %s" % str(bad)[:80]

    def checked(run):
        # The kit shortens the output of a judged run: check every model of
        # the group once, before any of its runs is judged.
        if not hasattr(run, "model_fault"):
            run.model_fault = violation(run) if claimed(run) == "SAT" else "no SAT claim"
        return run.model_fault

    def judge(run, group):
        for other in group.values():
            checked(other)
        if run.timed_out:
            run.verdict = "TIMEOUT"
            return
        answer = claimed(run)
        if answer is None:
            parse_error = run.exit_status == 3 and "PARSE ERROR!" in run.stderr
            run.verdict = "ERROR:parse" if parse_error else "ERROR:%s" % run.exit_status
            return
        expected = reference.get(os.path.normpath(os.path.abspath(run.instance)), (None, None))[0]
        if answer == "SAT":
            reason = checked(run)
            if reason is not None:
                run.verdict = "WRONG: " + reason
                return
            run.verdict = "SAT"
            if expected == "UNSAT":
                print("NOTE: %s: verified model, but the reference says UNSAT" % run.instance)
            return
        if any(checked(other) is None for other in group.values() if other is not run):
            run.verdict = "WRONG: UNSAT claimed, another solver's model holds"
            return
        if expected == "SAT":
            run.verdict = "WRONG: UNSAT claimed, SAT expected"
            return
        run.verdict = "UNSAT"
    return judge
