"""Inputs of every format laid out against the reader's 1 MiB blocks, for
load_hunt.py's "blocks" kind: a small instance written as tokens, then
padded with long runs of whitespace (more than 255 bytes, of every
whitespace byte) and comment lines (with numbers in them) so that the whole
input is just below, at or just above a multiple of the block size, and so
that a chosen token lies on each block boundary: split at any byte, or
starting or ending there. Numbers come with a plus sign or with leading
zeros up to 20 digits; some inputs have a number out of range, a stray byte
or an end in the middle of a token, placed on a boundary.

The reference for each layout is the same tokens written compactly (a
small input that is read in one block, with no reader thread): both must
give the same output, standard error and status."""

import asp_programs
import pb_support as pb
import tessar_test as tt

BLOCK = 1048576
WHITESPACE = " " * 12 + "\t\n\r\v\f"

# After a token: no gap ("none"), any run of whitespace ("ws"), or
# whitespace with comment lines where the format allows them ("line").
NONE, WS, LINE = "none", "ws", "line"
COMMENT = {"sat": "c", "maxsat": "c", "pbs": "*", "asp": None}


def number(rng, value):
    """Decimal text of the value: plain, signed, or with leading zeros."""
    digits = str(abs(value))
    r = rng.random()
    if r < 0.15:
        digits = digits.rjust(rng.randint(len(digits), 20), "0")
    sign = "-" if value < 0 else ("+" if r > 0.9 else "")
    return sign + digits


def sat_tokens(rng):
    n = rng.randint(30, 150)
    clauses = tt.random_cnf(rng, n, int(n * rng.uniform(3.0, 4.6)))
    tokens = [("p cnf %d %d" % (n, len(clauses)), LINE)]
    for c in clauses:
        tokens += [(number(rng, l), WS) for l in c] + [(number(rng, 0), LINE)]
    return tokens


def maxsat_tokens(rng):
    n = rng.randint(20, 60)
    hard = [[rng.choice([1, -1]) * rng.randint(1, n) for _ in range(rng.randint(1, 3))] for _ in range(2 * n)]
    soft = [[rng.choice([1, -1]) * rng.randint(1, n) for _ in range(rng.randint(1, 2))] for _ in range(3 * n)]
    digits = rng.choice([1, 3, 9, 15])
    weights = [rng.randint(1, 10 ** digits) for _ in soft]
    top = sum(weights) + 1
    tokens = [("p wcnf %d %d %d" % (n, len(hard) + len(soft), top), LINE)]
    for w, c in [(top, c) for c in hard] + list(zip(weights, soft)):
        tokens += [(number(rng, w), WS)] + [(number(rng, l), WS) for l in c] + [(number(rng, 0), LINE)]
    return tokens


def pbs_tokens(rng):
    n = rng.randint(20, 60)
    constraints = pb.random_pb(rng, n, rng.randint(n, 3 * n))
    tokens = [("* #variable= %d #constraint= %d\n" % (n, len(constraints)), LINE)]
    for terms, relation, bound in constraints:
        for a, v in terms:
            tokens += [("%+d" % a if rng.random() < 0.7 else number(rng, a), WS), ("x", NONE), (number(rng, v), WS)]
        tokens += [(relation, WS), (number(rng, bound), WS), (";", LINE)]
    return tokens


def asp_tokens(rng):
    text = asp_programs.random_ground_program(rng, atoms=rng.randint(6, 40))
    rules, _, table = text.partition("\n0\n")
    tokens = [(number(rng, int(t)), WS) for t in rules.split()] + [("0", WS)]
    names, _, rest = table.partition("\n0\n")
    for line in names.splitlines():
        atom, _, name = line.partition(" ")
        tokens += [(number(rng, int(atom)), WS), (name, NONE), ("\n", WS)]
    return tokens + [("0\n" + rest, NONE)]


TOKENS = {"sat": sat_tokens, "maxsat": maxsat_tokens, "pbs": pbs_tokens, "asp": asp_tokens}


def gap_text(rng, kind, length, mode):
    """A gap of about `length` bytes (at least one for a gap that may hold
    whitespace): whitespace, with comment lines in a "line" gap."""
    if kind == NONE:
        return ""
    length = max(length, 1)
    if rng.random() < 0.5:
        run = " " * length
    else:
        run = "".join(rng.choice(WHITESPACE) for _ in range(length))
    if kind == LINE and COMMENT[mode] and rng.random() < 0.3 and length > 4:
        at = rng.randrange(length - 4)
        words = " ".join(rng.choice(["1", "-2", "0", "x3", "12345678", "99999999999", "+", ">=", ";"])
                         for _ in range(rng.randint(0, 6)))
        comment = (COMMENT[mode] + " " + words)[:length - at - 2]
        run = run[:at] + "\n" + comment + "\n" + run[at + len(comment) + 2:]
    return run


def fault(rng, tokens, mode):
    """Puts one input error into the tokens; returns its index."""
    numbers = [i for i, (t, _) in enumerate(tokens) if t.lstrip("+-").isdigit() and i > 0]
    i = rng.choice(numbers)
    t = tokens[i][0]
    edges = ["2147483647", "2147483648", "-2147483648", "-2147483649", "+4294967296", "0" * 30 + "2147483648",
             "9223372036854775807", "9223372036854775808", "-9223372036854775809", "99999999999999999999"]
    tokens[i] = (rng.choice([t + "9" * rng.randint(10, 20), t[:1] + "q" + t[1:], "%", t + "x", "-q", "+%",
                             rng.choice(edges)]), tokens[i][1])
    return i


def compact(tokens):
    return "".join(t + {NONE: "", WS: " ", LINE: "\n"}[kind] for t, kind in tokens)


def layout(rng, mode):
    """(compact text, laid-out text) of one instance: the laid-out text is
    near a multiple of the block size, with tokens on its boundaries. Some
    laid-out texts end early, on or near a boundary; the compact text then
    ends at the same place among the tokens."""
    tokens = TOKENS[mode](rng)
    bad = fault(rng, tokens, mode) if mode != "asp" and rng.random() < 0.3 else None
    blocks = rng.choice([1, 1, 2, 3])
    total = blocks * BLOCK + rng.choice([0, 0, 1, -1, 2, -2, 7, -7, 255, 256, -300, 4096, -4096,
                                         rng.randint(-BLOCK // 2, BLOCK // 2)])
    size = len(compact(tokens))
    boundaries = [k * BLOCK for k in range(1, blocks + 1) if k * BLOCK < total - 2 * size]
    focus = rng.sample(range(1, len(tokens) - 1), len(boundaries))
    if bad is not None and focus and bad not in focus and rng.random() < 0.6:
        focus[0] = bad  # the error on a boundary
    focus = sorted(focus) + [len(tokens)]
    out, starts, position, previous = [], [], 0, 0
    for k, f in enumerate(focus):
        # Tokens previous..f-1 and their gaps fill the bytes up to the
        # boundary minus an offset, so that token f lies on the boundary;
        # the last ones fill the input up to its size.
        if k < len(boundaries):
            end = boundaries[k] - rng.randint(-300, len(tokens[f][0]) + 1)
        else:
            end = total
        part = tokens[previous:f]
        room = end - position - sum(len(t) for t, _ in part)
        for (t, kind), length in zip(part, spread(rng, room, [kind for _, kind in part])):
            starts.append(position)
            gap = gap_text(rng, kind, length, mode)
            out += [t, gap]
            position += len(t) + len(gap)
        previous = f
    text = "".join(out)
    if rng.random() < 0.1 and mode != "asp":  # the input ends on or near a boundary
        cut = min(len(text), max(1, rng.choice(boundaries or [len(text) // 2]) + rng.randint(-3, 3)))
        k = max(i for i, start in enumerate(starts) if start < cut)
        token, kind = tokens[k]
        inside = cut - starts[k]
        ending = token[:inside] + (" " if inside > len(token) and kind != NONE else "")
        return compact(tokens[:k]) + ending, text[:cut]
    return compact(tokens), text


def spread(rng, room, gaps):
    """Lengths of the gaps that add up to room where they can: most gaps
    short, a few long ones taking the rest."""
    lengths = [0 if kind == NONE else 1 for kind in gaps]
    free = [i for i, kind in enumerate(gaps) if kind != NONE]
    left = room - sum(lengths)
    if not free or left <= 0:
        return lengths
    for i in free:
        if rng.random() < 0.3:
            extra = min(left, rng.randint(1, 3))
            lengths[i] += extra
            left -= extra
    long_ones = rng.sample(free, min(len(free), rng.randint(1, 40)))
    for k, i in enumerate(long_ones):
        share = left if k == len(long_ones) - 1 else rng.randint(0, 2 * left // (len(long_ones) - k))
        lengths[i] += share
        left -= share
    return lengths
