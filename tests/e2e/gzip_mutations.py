"""Mutated gzip streams for malformed_hunt.py: a text given as one gzip
member or several, with bytes after the last member, cut short, or with a
byte of its header, body or trailer changed. The reference reading follows
zlib's gzip file interface: input that does not start with the gzip magic
is read as it stands, members follow one another, bytes after a member that
do not start another one are ignored, and any other fault is an error."""

import gzip
import zlib

MAGIC = b"\x1f\x8b"


def members(rng, data):
    """The text as one gzip member or several, at random levels."""
    cuts = sorted(rng.randrange(len(data) + 1) for _ in range(rng.choice([0, 0, 1, 3])))
    pieces = [data[a:b] for a, b in zip([0] + cuts, cuts + [len(data)])]
    return b"".join(gzip.compress(p, compresslevel=rng.randint(1, 9)) for p in pieces)


def compressed(rng, data):
    """The text in a gzip stream, changed at random one time in two."""
    stream = bytearray(members(rng, data))
    kind = rng.randrange(8)
    if kind == 0:  # bytes after the last member
        stream += rng.choice([b"\n", b"garbage", b"\x00\x00", b"\x1f", b"\x1f\x8b"])
    elif kind == 1:  # cut short
        del stream[rng.randrange(len(stream) + 1):]
    elif kind == 2:  # the trailer's check value or length
        stream[len(stream) - rng.randint(1, 8)] ^= 1 << rng.randrange(8)
    elif kind == 3:  # a byte of the compressed body or header
        stream[rng.randrange(len(stream))] ^= 1 << rng.randrange(8)
    return bytes(stream)


def gunzip(stream):
    """The bytes zlib's gzread delivers from the stream, or None when it
    reports an error."""
    if stream[:2] != MAGIC:
        return stream
    out = []
    while stream[:2] == MAGIC:
        inflater = zlib.decompressobj(wbits=31)
        try:
            out.append(inflater.decompress(stream))
            out.append(inflater.flush())
        except zlib.error:
            return None
        if not inflater.eof:
            return None
        stream = inflater.unused_data
    return b"".join(out)
