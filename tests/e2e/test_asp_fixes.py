"""Mode asp: the smallest programs that show each mended fault, with the
answer sets they must have (all of them, with -n=0)."""

import unittest

import asp_programs
from asp_programs import ProgramBuilder
from tessar_test import TessarTestCase


def names(*answer_sets):
    return sorted(sorted(a) for a in answer_sets)


class AspMendedFaultsTest(TessarTestCase):
    def assertAnswerSets(self, text, expected, n=0):
        run = asp_programs.solve(text, n=n)
        got = sorted(sorted(a) for a in run.answers)
        self.assertEqual(got, expected, msg=repr(run.run))
        if expected:
            self.assertEqual(run.status, 10, msg=repr(run.run))
        else:
            self.assertEqual(run.status, 20, msg=repr(run.run))
            self.assertTrue(run.unsatisfiable)
        self.assertEqual(run.run.stderr, "")
        return run

    def program(self, build, atom_names):
        b = ProgramBuilder()
        for atom, name in atom_names.items():
            b.name(atom, name)
        build(b)
        return b.text()

    def test_rule_with_its_head_negated_in_the_body(self):
        # a :- not a.  a.
        text = self.program(lambda b: (b.basic(2, negative=[2]), b.basic(2)), {2: "a"})
        self.assertAnswerSets(text, names({"a"}))
        # a.  a :- not a.
        text = self.program(lambda b: (b.basic(2), b.basic(2, negative=[2])), {2: "a"})
        self.assertAnswerSets(text, names({"a"}))
        # a :- not a.  alone has no answer set.
        text = self.program(lambda b: b.basic(2, negative=[2]), {2: "a"})
        self.assertAnswerSets(text, [])
        # a :- not a, b.  a :- c.  {b; c}.  b needs a, which needs c.
        text = self.program(lambda b: (b.basic(2, positive=[3], negative=[2]), b.basic(2, positive=[4]),
                                       b.choice([3, 4])), {2: "a", 3: "b", 4: "c"})
        self.assertAnswerSets(text, names(set(), {"a", "c"}, {"a", "b", "c"}))

    def test_cardinality_limit_as_a_weight_rule_with_a_constraint_on_its_head(self):
        # {p1; p2; p3; p4}.  x :- 3 {p1, p2, p3, p4}.  :- x.
        def build(b):
            b.choice([2, 3, 4, 5])
            b.count(6, 3, positive=[2, 3, 4, 5])
            b.constraint(positive=[6])
        run = self.assertAnswerSets(self.program(build, {2: "p1", 3: "p2", 4: "p3", 5: "p4", 6: "x"}),
                                    sorted(sorted(s) for s in _subsets(["p1", "p2", "p3", "p4"], 2)))
        for answer in run.answers:
            self.assertLessEqual(len(answer), 2)

    def test_weight_limit_written_by_the_grounder(self):
        if not asp_programs.HAVE_REFERENCE:
            self.skipTest("gringo and clasp are needed")
        text = asp_programs.ground("item(1..5). w(1,3). w(2,4). w(3,2). w(4,5). w(5,1).\n"
                                   "{ take(I) : item(I) }.\n"
                                   ":- #sum { W,I : take(I), w(I,W) } > 7.\n")
        run = asp_programs.solve(text, n=0)
        weights = {1: 3, 2: 4, 3: 2, 4: 5, 5: 1}
        taken = [sum(weights[int(a[5:-1])] for a in answer if a.startswith("take(")) for answer in run.answers]
        self.assertTrue(all(t <= 7 for t in taken), msg=taken)
        self.assertEqual(sorted(map(sorted, run.answers)), sorted(map(sorted, asp_programs.clasp_answer_sets(text))))

    def test_variables_of_weighted_constraints_survive_elimination(self):
        # {a; b; c}.  x :- 2 {a, b, c}.  :- not x.   With -n=1 no atom is
        # frozen for its name: a, b and c occur in the constraint only.
        def build(b):
            b.choice([2, 3, 4])
            b.count(5, 2, positive=[2, 3, 4])
            b.constraint(negative=[5])
        run = asp_programs.solve(self.program(build, {2: "a", 3: "b", 4: "c", 5: "x"}), n=1)
        self.assertEqual(run.status, 10)
        self.assertEqual(len(run.answers), 1)
        self.assertIn("x", run.answers[0])
        self.assertGreaterEqual(len(run.answers[0] & {"a", "b", "c"}), 2)

    def test_source_of_a_loop_survives_elimination(self):
        # a :- b.  b :- a.  a :- c.  {c}.  :- not a.   With -n=1, c must hold.
        def build(b):
            b.basic(2, positive=[3])
            b.basic(3, positive=[2])
            b.basic(2, positive=[4])
            b.choice([4])
            b.constraint(negative=[2])
        self.assertAnswerSets(self.program(build, {2: "a", 3: "b", 4: "c"}), names({"a", "b", "c"}), n=1)

    def test_fact_whose_other_rule_is_retired_in_the_closing_pass(self):
        # :- not d.  d :- not f.  b :- c.  b.
        def build(b):
            b.constraint(negative=[4])
            b.basic(4, negative=[6])
            b.basic(2, positive=[3])
            b.basic(2)
        self.assertAnswerSets(self.program(build, {2: "b", 3: "c", 4: "d", 6: "f"}), names({"b", "d"}))

    def test_atom_made_true_by_the_closing_pass_needs_its_body(self):
        # w :- v.  v :- a.  {a}.  :- not w.
        def build(b):
            b.basic(2, positive=[3])
            b.basic(3, positive=[4])
            b.choice([4])
            b.constraint(negative=[2])
        self.assertAnswerSets(self.program(build, {2: "w", 3: "v", 4: "a"}), names({"w", "v", "a"}))

    def test_atom_made_false_by_the_closing_pass_keeps_its_rule(self):
        # :- not f, e.  e :- not g.   (f and g have no rules)
        def build(b):
            b.constraint(positive=[5], negative=[6])
            b.basic(5, negative=[8])
        self.assertAnswerSets(self.program(build, {5: "e", 6: "f", 8: "g"}), [])

    def test_weight_rule_with_its_head_in_its_positive_body(self):
        # {q; r}.  p :- 2 {p, q, r}.   p cannot support itself.
        def build(b):
            b.choice([3, 4])
            b.weight(2, 2, positive=[2, 3, 4], weights=[1, 1, 1])
        self.assertAnswerSets(self.program(build, {2: "p", 3: "q", 4: "r"}),
                              names(set(), {"q"}, {"r"}, {"p", "q", "r"}))

    def test_only_unfounded_atoms_join_an_unfounded_set(self):
        # x :- y, z.  y :- x.  y :- a.  z :- x.  z :- b.  x :- c.  {a; b; c}.
        def build(b):
            b.basic(2, positive=[3, 4])
            b.basic(3, positive=[2])
            b.basic(3, positive=[5])
            b.basic(4, positive=[2])
            b.basic(4, positive=[6])
            b.basic(2, positive=[7])
            b.choice([5, 6, 7])
        text = self.program(build, {2: "x", 3: "y", 4: "z", 5: "a", 6: "b", 7: "c"})
        expected = []
        for a in (0, 1):
            for b_ in (0, 1):
                for c in (0, 1):
                    atoms = set()
                    if a:
                        atoms |= {"a", "y"}
                    if b_:
                        atoms |= {"b", "z"}
                    if c:
                        atoms |= {"c", "x", "y", "z"}
                    if "y" in atoms and "z" in atoms:
                        atoms.add("x")
                    if "x" in atoms:
                        atoms |= {"y", "z"}
                    expected.append(sorted(atoms))
        self.assertAnswerSets(text, sorted(expected))


def numeric(rules, atom_names):
    """A program text: rule lines in the numeric format, the names, and the
    compute statement that other readers of the format expect."""
    lines = list(rules) + ["0"] + ["%d %s" % item for item in sorted(atom_names.items())] + ["0"]
    lines += ["B+", "0", "B-", "1", "0", "1"]
    return "\n".join(lines) + "\n"


ABC = {2: "a", 3: "b", 4: "c", 5: "d"}

# (what, rules, names, answer sets). Each answer set was checked with clasp.
WEIGHT_RULE_CASES = [
    # Weight and constraint rules on positive loops.
    ("a :- 1{b}. b :- a. b :- c. {c}.",
     ["2 2 1 0 1 3", "1 3 1 0 2", "1 3 1 0 4", "3 1 4 0 0"], ABC, [[], ["a", "b", "c"]]),
    ("a :- 1{b}. b :- a. (a loop alone is unfounded)", ["2 2 1 0 1 3", "1 3 1 0 2"], ABC, [[]]),
    ("p :- 3 [q=2, r=1, s=2]. q :- p. {r; s}. (only r and s reach the bound)",
     ["5 2 3 3 0 3 4 5 2 1 2", "1 3 1 0 2", "3 2 4 5 0 0"], {2: "p", 3: "q", 4: "r", 5: "s"},
     [[], ["r"], ["s"], ["p", "q", "r", "s"]]),
    ("p :- 2 {not x, q, r}. q :- p. {x; r}. (a negative literal counts while not false)",
     ["2 2 3 1 2 5 3 4", "1 3 1 0 2", "3 2 5 4 0 0"], {2: "p", 3: "q", 4: "r", 5: "x"},
     [[], ["x"], ["r", "x"], ["p", "q", "r"]]),
    ("{r1; r2}. r3 :- 2 {r1, r2, r4}. r4 :- 2 {r3, r5}. r5 :- 1 {r4, r1}.",
     ["3 2 2 3 0 0", "2 4 3 0 2 2 3 5", "2 5 2 0 2 4 6", "2 6 2 0 1 5 2"],
     {2: "r1", 3: "r2", 4: "r3", 5: "r4", 6: "r5"},
     [[], ["r2"], ["r1", "r5"], ["r1", "r2", "r3", "r4", "r5"]]),
    ("p :- 2 {p, q, r}. q :- p. {r}. (the head in its own body)",
     ["2 2 3 0 2 2 3 4", "1 3 1 0 2", "3 1 4 0 0"], {2: "p", 3: "q", 4: "r"}, [[], ["r"]]),
    ("{e}. w :- e. w :- h. x :- w. y :- w. h :- 3 {x, y, z}. z :- h. (x and y count once each)",
     ["3 1 2 0 0", "1 3 1 0 2", "1 3 1 0 6", "1 4 1 0 3", "1 5 1 0 3", "2 6 3 0 3 4 5 7", "1 7 1 0 6"],
     {2: "e", 3: "w", 4: "x", 5: "y", 6: "h", 7: "z"}, [[], ["e", "w", "x", "y"]]),
    # An atom heading a weight rule and other rules, or several weight rules.
    ("a :- 1{b}. a :- c. {b; c}.", ["2 2 1 0 1 3", "1 2 1 0 4", "3 2 3 4 0 0"], ABC,
     [[], ["a", "b"], ["a", "c"], ["a", "b", "c"]]),
    ("a :- 2{b, c}. a :- 1{d}. {b; c; d}.", ["2 2 2 0 2 3 4", "2 2 1 0 1 5", "3 3 3 4 5 0 0"], ABC,
     [[], ["b"], ["c"], ["a", "b", "c"], ["a", "d"], ["a", "b", "d"], ["a", "c", "d"], ["a", "b", "c", "d"]]),
    (":- b. a :- 1{b}. a :- c. {c}. (the weight rule is dead before the other rule is read)",
     ["1 1 1 0 3", "2 2 1 0 1 3", "1 2 1 0 4", "3 1 4 0 0"], ABC, [[], ["a", "c"]]),
    ("a :- c. a :- 1{b}. :- b. {c}. (and after it)",
     ["1 2 1 0 4", "2 2 1 0 1 3", "1 1 1 0 3", "3 1 4 0 0"], ABC, [[], ["a", "c"]]),
    ("a :- 1{b}. a :- 1{c}. :- b. :- c. {b; c}. (no rule of a can hold)",
     ["2 2 1 0 1 3", "2 2 1 0 1 4", "1 1 1 0 3", "1 1 1 0 4", "3 2 3 4 0 0"], ABC, [[]]),
    ("a :- 1{b}. b :- a. a :- c. {c}. (a shared head on a loop)",
     ["2 2 1 0 1 3", "1 3 1 0 2", "1 2 1 0 4", "3 1 4 0 0"], ABC, [[], ["a", "b", "c"]]),
    ("a :- not d. :- a. a :- 1{b}. {b}. d :- not a.",
     ["1 2 1 1 5", "1 1 1 0 2", "2 2 1 0 1 3", "3 1 3 0 0", "1 5 1 1 2"], ABC, [["d"]]),
    # Atom 1 as the head of rules of types 2, 3 and 5.
    ("{a; b}. :- 2 {a, b}.", ["3 2 2 3 0 0", "2 1 2 0 2 2 3"], ABC, [[], ["a"], ["b"]]),
    ("{a; b}. :- 3 [a=2, b=2].", ["3 2 2 3 0 0", "5 1 3 2 0 2 3 2 2"], ABC, [[], ["a"], ["b"]]),
    ("{a}. :- 1 {not a}.", ["3 1 2 0 0", "2 1 1 1 1 2"], ABC, [["a"]]),
    ("{atom 1}. a :- atom 1.", ["3 1 1 0 0", "1 2 1 0 1"], ABC, [[]]),
    ("{atom 1; a}.", ["3 2 1 2 0 0"], ABC, [[], ["a"]]),
    (":- 0 {a}. (a constraint whose body always holds)", ["3 1 2 0 0", "2 1 1 0 0 2"], ABC, []),
]


class AspWeightRuleTest(TessarTestCase):
    """Weight rules on loops and with shared heads, and atom 1 as a head:
    every answer set, with -n=0 and -n=1, and no warning."""

    def test_small_programs_have_exactly_their_answer_sets(self):
        for what, rules, atom_names, expected in WEIGHT_RULE_CASES:
            with self.subTest(what):
                text = numeric(rules, atom_names)
                run = asp_programs.solve(text, n=0)
                self.assertEqual(run.run.stderr, "", msg=repr(run.run))
                self.assertEqual(sorted(sorted(a) for a in run.answers), sorted(expected), msg=repr(run.run))
                self.assertEqual(run.numbers, list(range(1, len(expected) + 1)))
                self.assertEqual(run.unsatisfiable, not expected)
                self.assertEqual(run.status, 10 if expected else 20)
                first = asp_programs.solve(text, n=1)
                self.assertEqual(first.status, 10 if expected else 20)
                if expected:
                    self.assertEqual(len(first.answers), 1)
                    self.assertIn(sorted(first.answers[0]), expected)

    def test_true_head_of_a_weight_rule_with_another_rule_is_skipped(self):
        # a.  b :- 1 {a}.  b :- c.  {c}.
        r = asp_programs.solve(numeric(["1 2 0 0", "2 3 1 0 1 2", "1 3 1 0 4", "3 1 4 0 0"], ABC), n=0)
        self.assertEqual(r.run.lines[0], "SKIP FOR NOW")
        self.assertEqual(r.skip_lines, 1)
        self.assertEqual(sorted(map(sorted, r.answers)), [["a", "b"], ["a", "b", "c"]])
        self.assertEqual(r.status, 10)


def _subsets(items, most):
    out = [[]]
    for item in items:
        out += [s + [item] for s in out if len(s) < most]
    return out


if __name__ == "__main__":
    unittest.main()
