/* Drives libtessar through IPASIR for the library benchmark.
 *   ipasir_driver FILE          reads a DIMACS CNF file, solves once, prints
 *                               "s SATISFIABLE" / "s UNSATISFIABLE"
 *   ipasir_driver FILE K SEED   then K solves, each under three random
 *                               assumptions, and prints the count of each
 *                               answer */
#include <stdio.h>
#include <stdlib.h>

#include <tessar/ipasir.h>

int main(int argc, char **argv) {
  if (argc != 2 && argc != 4) return 2;
  FILE *file = fopen(argv[1], "r");
  if (file == NULL) return 2;
  void *solver = ipasir_init();
  int variables = 0, c;
  while ((c = getc(file)) != EOF) {
    if (c == 'c' || c == 'p') {
      if (c == 'p' && fscanf(file, " cnf %d %*d", &variables) != 1) return 2;
      while ((c = getc(file)) != EOF && c != '\n') {}
      continue;
    }
    ungetc(c, file);
    int literal;
    if (fscanf(file, "%d", &literal) != 1) break;
    ipasir_add(solver, literal);
  }
  fclose(file);
  int status = ipasir_solve(solver);
  printf("s %s\n", status == 10 ? "SATISFIABLE" : status == 20 ? "UNSATISFIABLE" : "UNKNOWN");
  if (argc == 4 && variables > 0) {
    long solves = atol(argv[2]);
    srand((unsigned)atoi(argv[3]));
    long counts[3] = {0, 0, 0};
    for (long i = 0; i < solves; i++) {
      for (int k = 0; k < 3; k++) ipasir_assume(solver, (rand() % variables + 1) * (rand() % 2 ? 1 : -1));
      int answer = ipasir_solve(solver);
      counts[answer == 10 ? 0 : answer == 20 ? 1 : 2]++;
    }
    printf("c %ld satisfiable, %ld unsatisfiable, %ld unknown\n", counts[0], counts[1], counts[2]);
  }
  ipasir_release(solver);
  return 0;
}
