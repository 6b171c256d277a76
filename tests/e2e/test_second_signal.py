"""A second termination signal that comes while the first one's handler
runs adds nothing: in modes maxsat and asp the handler writes "s UNKNOWN"
and ends the process, and the line must stand exactly once. A preloaded
write() sends the process the other signal right after the handler's line
is written, which is the moment a user's second Ctrl-C (or a SIGTERM from
a time limit just after it) can hit."""

import os
import shutil
import signal
import unittest

import maxsat_support as ms
import tessar_test as tt
from test_maxsat_interrupt import hard_instance

# After the line "s UNKNOWN" is written to standard output, raises the
# signal SECOND_SIGNAL names, once.
SECOND_SIGNAL_WRITE = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static ssize_t (*real_write)(int, const void*, size_t);
static volatile sig_atomic_t raised;

__attribute__((constructor)) static void find_write(void) {
  real_write = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
}

ssize_t write(int fd, const void* buffer, size_t count) {
  ssize_t written = real_write(fd, buffer, count);
  const char* second = getenv("SECOND_SIGNAL");
  if (fd == 1 && second != NULL && !raised && count >= 9 && memcmp(buffer, "s UNKNOWN", 9) == 0) {
    raised = 1;
    raise(atoi(second));
  }
  return written;
}
"""


def many_answer_sets(atoms):
    """A choice over `atoms` atoms without a body: 2^atoms answer sets."""
    heads = " ".join(str(a) for a in range(2, atoms + 2))
    names = "\n".join("%d p(%d)" % (a, a) for a in range(2, atoms + 2))
    return "3 %d %s 0 0\n0\n%s\n0\nB+\n0\nB-\n1\n0\n1\n" % (atoms, heads, names)


@unittest.skipIf(shutil.which("cc") is None, "needs a C compiler for the preloaded library")
class SecondSignal(tt.TessarTestCase):
    @classmethod
    def setUpClass(cls):
        cls.library = tt.compile_preload(cls, "second_signal_write", SECOND_SIGNAL_WRITE)

    def interrupt(self, argv, first_line_done, first, second):
        environment = dict(os.environ)
        environment["LD_PRELOAD"] = self.library
        environment["SECOND_SIGNAL"] = str(int(second))
        # Sanitizer runtimes want to come first; the library only wraps.
        environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        status, lines, err = tt.interrupt_when(argv, first_line_done, first, env=environment)
        return status, lines, err.decode()

    def test_maxsat_prints_one_undecided_line(self):
        path = tt.write_temp(self, "hard.wcnf", hard_instance().classic())
        for command in (["tessar"], ["tessar-flags", "-maxsat-fast"]):
            for first, second in ((signal.SIGTERM, signal.SIGINT), (signal.SIGINT, signal.SIGTERM)):
                with self.subTest(command=command, first=first.name):
                    argv = [tt.binary(command[0])] + command[1:] + [path]
                    status, lines, err = self.interrupt(argv, lambda l: l.startswith("c ub "), first, second)
                    self.assertEqual(status, 1, msg=(lines[-5:], err))
                    self.assertEqual(lines.count("s UNKNOWN"), 1, lines[-5:])
                    self.assertEqual(lines[-1], "s UNKNOWN")
                    ms.check_run(lines, status, hard_instance())

    def test_asp_prints_one_undecided_line(self):
        path = tt.write_temp(self, "choices.sm", many_answer_sets(24))
        argv = [tt.binary(), "-mode=asp", "-n=0", path]
        for first, second in ((signal.SIGTERM, signal.SIGINT), (signal.SIGINT, signal.SIGTERM)):
            with self.subTest(first=first.name):
                status, lines, err = self.interrupt(argv, lambda l: l.startswith("Answer: "), first, second)
                self.assertEqual(status, 1, msg=(lines[-5:], err))
                self.assertEqual(lines.count("s UNKNOWN"), 1, lines[-5:])
                self.assertEqual(lines[-1], "s UNKNOWN")


if __name__ == "__main__":
    unittest.main()
