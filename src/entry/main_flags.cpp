// tessar-flags: the solver with every option settable on the command line.
#include "entry/RunSequence.h"

int main(int argc, char** argv) { tessar::runSolver(argc, argv, true); }
