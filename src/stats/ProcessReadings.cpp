/*
 * Reads the CPU clock and the kernel's status text with plain system calls and a stack buffer,
 * giving 0 on failure.
 */
#include "stats/ProcessReadings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace tessar {

double processorSeconds() {
  struct timespec now;
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) return 0;
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double peakResidentMegabytes() {
  int file = ::open("/proc/self/status", O_RDONLY);
  if (file < 0) return 0;
  char text[8192];
  size_t length = 0;
  for (;;) {
    // Leaves one byte for the terminator that strstr needs.
    ssize_t got = ::read(file, text + length, sizeof text - 1 - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += size_t(got);
    if (length == sizeof text - 1) break;
  }
  ::close(file);
  text[length] = '\0';
  const char* line = std::strstr(text, "VmHWM:");
  if (line == nullptr) return 0;
  line += 6;
  while (*line == ' ' || *line == '\t') line++;
  double kilobytes = 0;
  // Digits are parsed by hand, stopping at the unit.
  for (; *line >= '0' && *line <= '9'; line++) kilobytes = kilobytes * 10 + (*line - '0');
  // The kernel reports kB: 51200 gives 50.
  return kilobytes / 1024;
}

}  // namespace tessar
