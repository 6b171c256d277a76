// The status line of a run ("s ...", or "UNSATISFIABLE" in mode asp) is
// written at most once; what ends a run early (out of memory) prints the
// undecided line only when none was written yet.
#pragma once

namespace tessar {

// Writes the whole line (with its line end) to standard output, flushed.
void writeStatusLine(const char* line);
bool statusLineWritten();
// Called once the verdict is decided, before its lines: a termination
// signal must neither cut them short nor add "s UNKNOWN" after them.
void blockTerminationSignals();

}  // namespace tessar
