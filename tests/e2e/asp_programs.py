"""Helpers for the ASP end-to-end tests: run tessar in mode asp, read its
answer sets, ground encodings with gringo and ask clasp (both black boxes)
for the reference answer sets, and generate random ground programs.

Random programs for differential runs (here, in bench/asp-differential.sh
and in any other harness): `random_ground_program(random.Random(seed),
atoms)` covers every rule type, positive loops through weight rules, heads
shared by weight and normal rules and atom 1 heads; `random_program` is an
older, milder mix without loops through weight rules. Both return the text
of a complete program (rules, names, compute statement) that clasp and
tessar both read; compare answer sets by atom name with
`clasp_answer_sets(text)` and `solve(text, n=0).answers`."""

import json
import os
import shutil
import subprocess
import tempfile

import tessar_test

GRINGO = shutil.which("gringo")
CLASP = shutil.which("clasp")
HAVE_REFERENCE = GRINGO is not None and CLASP is not None


class AspRun:
    """Answer sets printed by one run: each a frozenset of atom names."""

    def __init__(self, run):
        self.run = run
        self.status = run.status
        self.answers = []
        self.unsatisfiable = False
        self.skip_lines = 0
        self.numbers = []
        lines = run.lines
        i = 0
        while i < len(lines):
            line = lines[i]
            if line == "SKIP FOR NOW":
                self.skip_lines += 1
            elif line.startswith("Answer: "):
                self.numbers.append(int(line[len("Answer: "):]))
                names = lines[i + 1] if i + 1 < len(lines) else None
                if names is None:
                    raise AssertionError("answer line without atoms: %r" % run)
                if names and not names.endswith(" "):
                    raise AssertionError("atom line not ended by a space: %r" % names)
                self.answers.append(frozenset(names.split()))
                i += 1
            elif line == "UNSATISFIABLE":
                self.unsatisfiable = True
            else:
                raise AssertionError("unexpected output line %r in %r" % (line, run))
            i += 1


def solve(program_text, n=0, extra=()):
    args = ["-mode=asp", "-n=%d" % n] + list(extra)
    return AspRun(tessar_test.run(args, input_text=program_text))


def solve_file(path, n=0, extra=(), timeout=300):
    args = ["-mode=asp", "-n=%d" % n] + list(extra) + [path]
    return AspRun(tessar_test.run(args, timeout=timeout))


def ground(encoding, facts=""):
    """The smodels-format ground program of an encoding and facts."""
    with tempfile.NamedTemporaryFile("w", suffix=".lp", delete=False) as f:
        f.write(encoding)
        f.write("\n")
        f.write(facts)
        path = f.name
    try:
        proc = subprocess.run([GRINGO, "--output=smodels", path], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120)
    finally:
        os.unlink(path)
    if proc.returncode != 0:
        raise AssertionError("gringo failed: %s" % proc.stderr.decode())
    return proc.stdout.decode()


def clasp_answer_sets(program_text, n=0):
    """All answer sets (frozensets of names) clasp finds for a ground program
    in smodels format, as a list (clasp prints each once)."""
    proc = subprocess.run([CLASP, "-n", str(n), "--outf=2"], input=program_text.encode(),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    result = json.loads(proc.stdout.decode())
    answers = []
    for call in result.get("Call", []):
        for witness in call.get("Witnesses", []):
            answers.append(frozenset(witness["Value"]))
    if result["Result"] not in ("SATISFIABLE", "UNSATISFIABLE"):
        raise AssertionError("clasp did not finish: %s" % result["Result"])
    return answers


# ---- Random ground programs ------------------------------------------------

class ProgramBuilder:
    """Writes a ground program in the numeric format. Atom 1 is reserved
    (as a head it makes a rule a constraint)."""

    def __init__(self):
        self.lines = []
        self.names = {}

    def basic(self, head, positive=(), negative=()):
        body = list(negative) + list(positive)
        self.lines.append("1 %d %d %d %s" % (head, len(body), len(negative), " ".join(map(str, body))))

    def constraint(self, positive=(), negative=()):
        self.basic(1, positive, negative)

    def choice(self, heads, positive=(), negative=()):
        body = list(negative) + list(positive)
        self.lines.append("3 %d %s %d %d %s" % (len(heads), " ".join(map(str, heads)), len(body),
                                                  len(negative), " ".join(map(str, body))))

    def count(self, head, bound, positive=(), negative=()):
        body = list(negative) + list(positive)
        self.lines.append("2 %d %d %d %d %s" % (head, len(body), len(negative), bound, " ".join(map(str, body))))

    def weight(self, head, bound, positive=(), negative=(), weights=()):
        """weights: one per literal, negative literals first."""
        body = list(negative) + list(positive)
        self.lines.append("5 %d %d %d %d %s %s" % (head, bound, len(body), len(negative),
                                                     " ".join(map(str, body)), " ".join(map(str, weights))))

    def name(self, atom, text):
        self.names[atom] = text

    def text(self):
        out = [" ".join(line.split()) for line in self.lines]
        out.append("0")
        out += ["%d %s" % (a, t) for a, t in sorted(self.names.items())]
        out.append("0")
        out += ["B+", "0", "B-", "1", "0", "1"]
        return "\n".join(out) + "\n"


def random_program(rng, atoms=8):
    """A random normal program with choice rules, constraints, positive
    loops, and cardinality and weight rules on fresh heads that occur only
    in constraints and negated in bodies (so no loop goes through them and
    no other rule shares their head). Every atom is named."""
    b = ProgramBuilder()
    normal = list(range(2, atoms + 2))
    for a in normal:
        b.name(a, "a%d" % a)

    def some(k):
        return [rng.choice(normal) for _ in range(k)]

    for a in rng.sample(normal, rng.randint(1, max(1, atoms // 2))):
        b.choice([a], positive=some(rng.choice([0, 0, 1])), negative=some(rng.choice([0, 0, 1])))
    if rng.random() < 0.3:
        b.choice(rng.sample(normal, 2), positive=some(rng.randint(0, 1)))
    for _ in range(rng.randint(atoms // 2, 2 * atoms)):
        head = rng.choice(normal)
        b.basic(head, positive=some(rng.choice([0, 1, 1, 2, 2, 3])), negative=some(rng.choice([0, 0, 1, 1, 2])))
    # Edge cases of the reader: facts, a rule with its head negated in the
    # body, a literal and its negation.
    if rng.random() < 0.3:
        b.basic(rng.choice(normal))
    if rng.random() < 0.3:
        h = rng.choice(normal)
        b.basic(h, positive=some(rng.randint(0, 1)), negative=[h] + some(rng.randint(0, 1)))
    if rng.random() < 0.2:
        x = rng.choice(normal)
        b.basic(rng.choice(normal), positive=[x], negative=[x])

    aggregates = []
    next_atom = atoms + 2
    for _ in range(rng.randint(0, 3)):
        g = next_atom
        next_atom += 1
        b.name(g, "g%d" % g)
        aggregates.append(g)
        lits = some(rng.randint(1, 5))
        split = rng.randint(0, len(lits))
        negative, positive = lits[:split], lits[split:]
        if rng.random() < 0.5:
            b.count(g, rng.randint(0, len(lits) + 1), positive, negative)
        else:
            weights = [rng.randint(0, 4) for _ in lits]
            b.weight(g, rng.randint(0, sum(weights) + 1), positive, negative, weights)
    for g in aggregates:
        use = rng.random()
        if use < 0.35:
            b.constraint(positive=[g] + some(rng.randint(0, 1)))
        elif use < 0.7:
            b.constraint(negative=[g])
        else:
            b.basic(rng.choice(normal), positive=some(rng.randint(0, 1)), negative=[g])

    for _ in range(rng.randint(0, 3)):
        b.constraint(positive=some(rng.randint(1, 2)), negative=some(rng.randint(0, 1)))
    rng.shuffle(b.lines)
    return b.text()


def random_ground_program(rng, atoms=8):
    """A random ground program in the numeric format that exercises every
    rule type and the cases a reference comparison must cover:
    - normal rules with positive and negative bodies, so positive loops;
    - constraint (type 2) and weight (type 5) rules whose heads are ordinary
      atoms: they share heads with normal rules and with each other, and
      lie on positive loops (recursive aggregates), with the head itself
      sometimes among its own body literals;
    - choice rules (type 3), with and without bodies;
    - atom 1 as the head of rules of types 1, 2, 3 and 5 (it stands for
      false in a head) and, rarely, in a body;
    - facts, constraints, repeated literals, a literal with its negation.
    Atoms 2 .. atoms + 1 are all named ("a2", "a3", ...), so answer sets
    compare by name with any reference solver. Deterministic for a seeded
    random.Random; the result is the program text."""
    b = ProgramBuilder()
    normal = list(range(2, atoms + 2))
    for a in normal:
        b.name(a, "a%d" % a)

    def some(k, allow_false=True):
        out = [rng.choice(normal) for _ in range(k)]
        if allow_false and out and rng.random() < 0.03:
            out[0] = 1
        return out

    def head():
        return 1 if rng.random() < 0.05 else rng.choice(normal)

    def body(max_pos, max_neg):
        return some(rng.randint(0, max_pos)), some(rng.randint(0, max_neg))

    for _ in range(rng.randint(atoms // 3 + 1, atoms // 2 + 2)):
        heads = rng.sample(normal, rng.choice([1, 1, 1, 2]))
        if rng.random() < 0.1:
            heads.append(1)
        pos, neg = body(rng.choice([0, 0, 1]), rng.choice([0, 0, 1]))
        b.choice(heads, positive=pos, negative=neg)
    for _ in range(rng.randint(atoms // 2, atoms + atoms // 2)):
        pos, neg = body(rng.choice([0, 1, 2, 2, 3]), rng.choice([0, 0, 1, 2]))
        b.basic(head(), positive=pos, negative=neg)
    for _ in range(rng.randint(1, max(2, atoms // 2))):
        lits = some(rng.randint(1, 5))
        split = rng.randint(0, len(lits)) if rng.random() < 0.6 else 0
        negative, positive = lits[:split], lits[split:]
        if rng.random() < 0.5:
            b.count(head(), rng.randint(0, len(lits) + 1), positive, negative)
        else:
            weights = [rng.randint(0, 4) for _ in lits]
            b.weight(head(), rng.randint(0, sum(weights) + 1), positive, negative, weights)
    if rng.random() < 0.3:
        b.basic(rng.choice(normal))
    if rng.random() < 0.2:
        h = rng.choice(normal)
        b.basic(h, positive=some(rng.randint(0, 1)), negative=[h] + some(rng.randint(0, 1)))
    if rng.random() < 0.2:
        x = rng.choice(normal)
        b.basic(rng.choice(normal), positive=[x], negative=[x])
    for _ in range(rng.randint(0, 2)):
        pos, neg = body(2, 1)
        if pos or neg:
            b.constraint(positive=pos, negative=neg)
    rng.shuffle(b.lines)
    return b.text()
