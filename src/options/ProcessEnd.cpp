/*
 * Ends the process with a status, by _exit or by throwing ProcessEnd, as one file-wide flag
 * decides.
 */
#include "options/ProcessEnd.h"

#include <unistd.h>

#include <cstdio>

namespace cdcl {

namespace {

bool returnToCaller = false;

}  // namespace

void endProcess(int status) {
  // Needed because _exit discards text still buffered in stdio streams.
  std::fflush(nullptr);
  endProcessImmediately(status);
}

void endProcessImmediately(int status) {
  if (returnToCaller) throw ProcessEnd{status};
  _exit(status);
}

void setProcessEndReturns(bool on) { returnToCaller = on; }

bool processEndReturns() { return returnToCaller; }

}  // namespace cdcl
