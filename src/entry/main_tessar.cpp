// tessar: the solver in its fixed configuration, weighted partial MaxSAT
// with the one-pmres strategy; no flag is read.
#include "entry/RunSequence.h"

int main(int argc, char** argv) { tessar::runSolver(argc, argv, false); }
