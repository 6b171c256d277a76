// Readers of the process's own resource usage.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "options/Option.h"
#include "options/ProcessEnd.h"

namespace cdcl {

double processCpuSeconds() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  // User time only, without system time: 2 s and 500000 us give 2.5.
  return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1000000;
}

double currentMemoryMegabytes() {
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/statm", int(getpid()));
  FILE* file = std::fopen(name, "r");
  long pages = 0;
  if (file != nullptr) {
    if (std::fscanf(file, "%ld", &pages) != 1) {
      // Closed first because endProcess does not come back here, and may leave by an exception.
      std::fclose(file);
      std::fputs("ERROR! Failed to parse memory statistics from \"/proc\".\n", stdout);
      endProcess(1);
    }
    std::fclose(file);
  }
  // The first statm field is the total virtual size in pages: 2560 pages of 4096 bytes give 10.0.
  // If the file could not be opened, the result is 0.
  return double(pages) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMemoryMegabytes() {
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/status", int(getpid()));
  FILE* file = std::fopen(name, "r");
  long peak = 0;
  if (file != nullptr) {
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr)
      if (std::sscanf(line, "VmPeak: %ld kB", &peak) == 1) break;
    std::fclose(file);
  }
  // Whole megabytes, rounded down: 2047 kB gives 1. A missing VmPeak line or a peak under 1024 kB
  // gives 0, which selects the current size instead.
  long megabytes = peak / 1024;
  return megabytes != 0 ? double(megabytes) : currentMemoryMegabytes();
}

}  // namespace cdcl
