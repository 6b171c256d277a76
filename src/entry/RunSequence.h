// The run sequence shared by both executables: signals, configuration,
// dispatch by mode, input, and the fixed order of front-end calls.
#pragma once

namespace tessar {

// With interpretFlags false the configuration is the fixed MaxSAT one and no
// flag is read; with it true every option can be overridden on the command
// line and --help prints the listing. Never returns.
[[noreturn]] void runSolver(int argc, char** argv, bool interpretFlags);

}  // namespace tessar
