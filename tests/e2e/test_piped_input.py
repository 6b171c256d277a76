"""Long inputs of every format read from a named file, from a file
redirected to standard input and from a pipe, plain and gzip-compressed:
every way gives the same lines and status. Inputs longer than a block are
read ahead in threads; a pipe is read ahead for the formats read to their
end (clauses, constraints), not for answer-set programs, whose reader stops
at the symbol table. Every model is checked against the input."""

import gzip
import random
import unittest

import maxsat_support as ms
import pb_support as pb
import tessar_test as tt

BLOCK = 1048576


class EveryWayOfGivingTheInput(tt.TessarTestCase):

    def check_every_way(self, args, name, text, check, name_of_binary="tessar-flags"):
        self.assertGreater(len(text), 2 * BLOCK)
        for packed in (False, True):
            data = gzip.compress(text, mtime=0) if packed else text
            results = tt.run_from_every_source(self, args, name + (".gz" if packed else ""), data, name_of_binary)
            first = results[0][1]
            check(first)
            for source, result in results:
                with self.subTest(input=name, packed=packed, source=source):
                    self.assertEqual((result.status, result.stdout, result.stderr),
                                     (first.status, first.stdout, first.stderr))

    def test_weighted_clauses(self):
        # Planted hard clauses, and soft units that the planted assignment
        # satisfies: the optimum is 0.
        truth, hard = tt.planted_cnf(11, 40000, 100000)
        rng = random.Random(12)
        soft = [(rng.randrange(1, 9), [v if truth[v] else -v]) for v in range(1, 40001, 40)]
        lines = ["p wcnf 40000 %d 100000" % (len(hard) + len(soft))]
        lines += ["100000 " + " ".join(map(str, c)) + " 0" for c in hard]
        lines += ["%d %d 0" % (w, c[0]) for w, c in soft]
        text = ("\n".join(lines) + "\n").encode()
        instance = ms.parse_wcnf(text.decode())

        def check(result):
            outcome = ms.check_run(result.lines, result.status, instance)
            self.assertEqual((outcome.kind, outcome.value), ("optimum", 0))
        self.check_every_way([], "long.wcnf", text, check, name_of_binary="tessar")

    def test_pseudo_boolean_constraints(self):
        _, clauses = tt.planted_cnf(13, 60000, 120000)
        constraints = [([(1 if l > 0 else -1, abs(l)) for l in c], ">=", 1 - sum(1 for l in c if l < 0))
                       for c in clauses]
        text = pb.opb_text(60000, constraints).encode()

        def check(result):
            status_line, models = tt.model_blocks(self, result.lines)
            self.assertEqual((result.status, status_line), (10, "s SATISFIABLE"))
            self.assertTrue(pb.pb_satisfies(constraints, models[0]))
        self.check_every_way(["-mode=pbs"], "long.opb", text, check)

    def test_answer_set_program(self):
        # Facts a(1..n) and free choices of some b(i) under a(i): the answer
        # set printed holds every a, and is the same from every source. Atom
        # 1 stands for false: a(i) is atom i + 1, b(i) atom n + i + 1.
        n = 150000
        rules = ["1 %d 0 0" % (i + 1) for i in range(1, n + 1)]
        rules += ["3 1 %d 1 0 %d" % (n + i + 1, i + 1) for i in range(1, n + 1, 50)]
        names = ["%d a(%d)" % (i + 1, i) for i in range(1, n + 1)] + \
                ["%d b(%d)" % (n + i + 1, i) for i in range(1, n + 1, 50)]
        text = ("\n".join(rules) + "\n0\n" + "\n".join(names) + "\n0\nB+\n0\nB-\n0\n1\n").encode()

        def check(result):
            self.assertEqual(result.status, 10, msg=repr(result)[:300])
            answer = result.lines[result.lines.index("Answer: 1") + 1].split()
            self.assertTrue({"a(%d)" % i for i in range(1, n + 1)} <= set(answer))
        self.check_every_way(["-mode=asp"], "long.lp", text, check)


if __name__ == "__main__":
    unittest.main()
