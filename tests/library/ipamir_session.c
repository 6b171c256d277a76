/* Replays an IPAMIR session from standard input for the end-to-end tests:
 *   h L1 L2 ... 0   a hard clause
 *   s L W           a soft literal of weight W
 *   a L             an assumption for the next solve
 *   solve N         solve; prints "status S" and, with a solution,
 *                   "cost C" and "v" with the values of variables 1..N */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <tessar/ipamir.h>

int main(void) {
  void *solver = ipamir_init();
  char word[16];
  while (scanf("%15s", word) == 1) {
    if (strcmp(word, "h") == 0) {
      int32_t l;
      do {
        if (scanf("%" SCNd32, &l) != 1) return 2;
        ipamir_add_hard(solver, l);
      } while (l != 0);
    } else if (strcmp(word, "s") == 0) {
      int32_t l;
      uint64_t w;
      if (scanf("%" SCNd32 " %" SCNu64, &l, &w) != 2) return 2;
      ipamir_add_soft_lit(solver, l, w);
    } else if (strcmp(word, "a") == 0) {
      int32_t l;
      if (scanf("%" SCNd32, &l) != 1) return 2;
      ipamir_assume(solver, l);
    } else if (strcmp(word, "solve") == 0) {
      int n;
      if (scanf("%d", &n) != 1) return 2;
      int status = ipamir_solve(solver);
      printf("status %d\n", status);
      if (status == 10 || status == 30) {
        printf("cost %" PRIu64 "\nv", ipamir_val_obj(solver));
        for (int v = 1; v <= n; v++) printf(" %d", ipamir_val_lit(solver, v));
        printf("\n");
      }
      fflush(stdout);
    } else {
      return 2;
    }
  }
  ipamir_release(solver);
  return 0;
}
