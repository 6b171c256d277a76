"""Where the time of one tessar MaxSAT run goes, by phase: reads the stacks
of `perf script` (a perf record -g run of a binary built with frame
pointers and -fno-inline-functions-called-once, so that the driver's steps
keep their frames) and charges each sample to the innermost phase frame on
its stack. The driver solves directly at two places: the first solve, and
the solve after optimisation that proves the hardened problem
unsatisfiable ("final proof"); samples come in time order, so a direct
solve before the first sample of the later steps is the first solve.

Usage: perf script -i perf.data | python3 maxsat_phases.py"""

import collections
import sys

# Innermost match wins: minimisation inside optimisation counts as
# minimisation, and so on.
PHASES = [
    ("minimisation", ("MaxSatSolver::minimizeCore", "MaxSatSolver::trimCore")),
    ("relaxation", ("MaxSatSolver::coreOnePmres", "MaxSatSolver::coreKdyn", "MaxSatSolver::coreOnePmres2",
                    "MaxSatSolver::processClauseCores", "MaxSatSolver::hardenSoftLiterals")),
    ("core extraction", ("MaxSatSolver::optimize",)),
    ("first solve", ("MaxSatSolver::solveOnce",)),
    ("preprocessing", ("SimpSolver::runPreprocessing", "::eliminate")),
    ("parse", ("MaxSatSolver::parse", "InputBuffer")),
]


def phase_of(frames):
    for frame in frames:  # innermost first
        for name, markers in PHASES:
            if any(m in frame for m in markers):
                return name
    return "other (start-up, output)"


def main():
    samples = []
    frames = []
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line.strip():
            if frames:
                samples.append(frames)
            frames = []
        elif line.startswith((" ", "\t")):
            frames.append(line.strip())
        # header lines of a sample start in column 0
    if frames:
        samples.append(frames)
    counts = collections.Counter()
    later_steps_began = False
    for frames in samples:
        phase = phase_of(frames)
        if phase in ("minimisation", "relaxation", "core extraction"):
            later_steps_began = True
        elif phase == "first solve" and later_steps_began:
            phase = "final proof"
        counts[phase] += 1
    total = sum(counts.values()) or 1
    order = ["parse", "preprocessing", "first solve", "core extraction", "minimisation", "relaxation",
             "final proof", "other (start-up, output)"]
    print("  ".join("%s %.1f%%" % (p, 100.0 * counts[p] / total) for p in order if counts[p]))


if __name__ == "__main__":
    main()
