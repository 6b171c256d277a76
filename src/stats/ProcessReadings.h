// Readings of the process's own resources for the statistics. Both are
// async-signal-safe (clock_gettime, open, read, close), so the interrupt
// summary may take them in the signal handler.
#pragma once

namespace tessar {

// CPU time of the process (user and system), in seconds.
double processorSeconds();
// The peak resident set size ("VmHWM" of /proc/self/status) in mebibytes;
// 0 when it cannot be read.
double peakResidentMegabytes();

}  // namespace tessar
