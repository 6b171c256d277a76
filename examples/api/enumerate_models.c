/* Incremental SAT through IPASIR: enumerates every model of
 * (x1 or x2 or x3) and (not x1 or not x2), blocking each model found. */
#include <stdio.h>

#include <tessar/ipasir.h>

int main(void) {
  void *solver = ipasir_init();
  /* Each clause ends with 0. */
  int clauses[] = {1, 2, 3, 0, -1, -2, 0};
  for (unsigned i = 0; i < sizeof clauses / sizeof clauses[0]; i++) ipasir_add(solver, clauses[i]);

  int models = 0;
  while (ipasir_solve(solver) == 10) {
    int blocking[3];
    printf("model");
    for (int v = 1; v <= 3; v++) {
      blocking[v - 1] = -ipasir_val(solver, v);
      printf(" %d", -blocking[v - 1]);
    }
    printf("\n");
    for (int v = 0; v < 3; v++) ipasir_add(solver, blocking[v]);
    ipasir_add(solver, 0);
    models++;
  }
  printf("%d models (%s)\n", models, ipasir_signature());
  ipasir_release(solver);
  return 0;
}
