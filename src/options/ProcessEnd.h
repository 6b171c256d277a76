// The one place where the process ends with a status.
//
// On the command line every end is immediate: no exit handlers, no
// destructors (the one front-end object is never destroyed). A caller that
// embeds the solver (a fuzz harness, a library) switches to returning: then
// each end throws ProcessEnd with the status instead, and the caller owns
// whatever was built.
#pragma once

namespace cdcl {

struct ProcessEnd {
  int status;
};

// Flushes every output stream, then ends with the status (or throws).
[[noreturn]] void endProcess(int status);

// Ends with the status without flushing: safe in signal context, as long as
// ending is not switched to returning.
[[noreturn]] void endProcessImmediately(int status);

// Off by default. While on, both ends above throw ProcessEnd.
void setProcessEndReturns(bool on);
bool processEndReturns();

}  // namespace cdcl
