/* Preloaded in place of the C library's getrusage so that every reading of
 * the process's CPU time is a pure function of how often it was read: each
 * call advances user time by a fixed step (FIXED_CLOCK_STEP_US, default
 * 1000 microseconds). Budgets sized by CPU time then make the same decisions
 * in every run, which is what an output comparison between two builds needs. */
#define _GNU_SOURCE
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

static unsigned long long readings;

int getrusage(int who, struct rusage *usage) {
  (void)who;
  static unsigned long long step = 0;
  if (step == 0) {
    const char *text = getenv("FIXED_CLOCK_STEP_US");
    step = text != NULL ? strtoull(text, NULL, 10) : 0;
    if (step == 0) step = 1000;
  }
  unsigned long long now = ++readings * step;
  memset(usage, 0, sizeof *usage);
  usage->ru_utime.tv_sec = (time_t)(now / 1000000);
  usage->ru_utime.tv_usec = (suseconds_t)(now % 1000000);
  return 0;
}
