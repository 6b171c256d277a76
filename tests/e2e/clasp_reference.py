"""clasp as a black-box reference: its status and figures on an input, and
its first model."""

import re
import subprocess

import asp_programs


def clasp_summary(data, args=()):
    """clasp's status line and its "Models" and "Optimization" figures."""
    proc = subprocess.run([asp_programs.CLASP, "-q"] + list(args), input=data, stdout=subprocess.PIPE, timeout=600)
    out = proc.stdout.decode()
    status = next(l[2:] for l in out.splitlines() if l.startswith("s "))
    models = re.search(r"Models\s*:\s*(\d+)", out)
    optimum = re.search(r"Optimization\s*:\s*(-?\d+)", out)
    return status, models and int(models.group(1)), optimum and int(optimum.group(1))


def clasp_model(data):
    """clasp's first model of a CNF or OPB input (dict var -> bool)."""
    out = subprocess.run([asp_programs.CLASP, "-n", "1"], input=data, stdout=subprocess.PIPE, timeout=600)
    values = {}
    for line in out.stdout.decode().splitlines():
        if line.startswith("v "):
            for token in line.split()[1:]:
                number = int(token.replace("x", ""))
                if number:
                    values[abs(number)] = number > 0
    return values
