/* Incremental MaxSAT through IPAMIR: a vertex cover of the path 1-2-3-4,
 * where each chosen vertex costs its weight; soft literals are added and
 * reweighted between solves, and one solve runs under an assumption. */
#include <inttypes.h>
#include <stdio.h>

#include <tessar/ipamir.h>

static void report(void *solver, const char *step) {
  int status = ipamir_solve(solver);
  printf("%s: status %d", step, status);
  if (status == 30 || status == 10) {
    printf(", cost %" PRIu64 ", cover", ipamir_val_obj(solver));
    for (int v = 1; v <= 4; v++)
      if (ipamir_val_lit(solver, v) > 0) printf(" %d", v);
  }
  printf("\n");
}

int main(void) {
  void *solver = ipamir_init();
  int edges[][2] = {{1, 2}, {2, 3}, {3, 4}};
  for (int e = 0; e < 3; e++) {
    ipamir_add_hard(solver, edges[e][0]);
    ipamir_add_hard(solver, edges[e][1]);
    ipamir_add_hard(solver, 0);
  }
  for (int v = 1; v <= 4; v++) ipamir_add_soft_lit(solver, v, 1);
  report(solver, "unit weights");
  ipamir_add_soft_lit(solver, 2, 5); /* vertex 2 becomes expensive */
  report(solver, "vertex 2 costs 5");
  ipamir_assume(solver, 2);
  report(solver, "vertex 2 assumed");
  report(solver, "assumption gone");
  ipamir_release(solver);
  return 0;
}
