/* Replays an IPASIR session from standard input for the end-to-end hunts:
 *   c L1 L2 ... 0   a clause
 *   a L             an assumption for the next solve
 *   t K             the next solve is asked to stop at the K-th poll of
 *                   the terminate callback
 *   solve N         solve; prints "status S" and then, with a model, "v"
 *                   with the values of variables 1..N, or, unsatisfiable,
 *                   "failed" with the assumptions of this solve that failed */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <tessar/ipasir.h>

#define MAX_ASSUMED 4096

static long polls_left;

static int stop_when_counted(void *state) {
  (void)state;
  return --polls_left <= 0;
}

int main(void) {
  void *solver = ipasir_init();
  int32_t assumed[MAX_ASSUMED];
  int assumed_count = 0;
  char word[16];
  while (scanf("%15s", word) == 1) {
    if (strcmp(word, "c") == 0) {
      int32_t l;
      do {
        if (scanf("%" SCNd32, &l) != 1) return 2;
        ipasir_add(solver, l);
      } while (l != 0);
    } else if (strcmp(word, "a") == 0) {
      int32_t l;
      if (scanf("%" SCNd32, &l) != 1 || assumed_count == MAX_ASSUMED) return 2;
      ipasir_assume(solver, l);
      assumed[assumed_count++] = l;
    } else if (strcmp(word, "t") == 0) {
      if (scanf("%ld", &polls_left) != 1) return 2;
      ipasir_set_terminate(solver, NULL, stop_when_counted);
    } else if (strcmp(word, "solve") == 0) {
      int n;
      if (scanf("%d", &n) != 1) return 2;
      int status = ipasir_solve(solver);
      ipasir_set_terminate(solver, NULL, NULL);
      printf("status %d\n", status);
      if (status == 10) {
        printf("v");
        for (int v = 1; v <= n; v++) printf(" %d", ipasir_val(solver, v));
        printf("\n");
      } else if (status == 20) {
        printf("failed");
        for (int i = 0; i < assumed_count; i++)
          if (ipasir_failed(solver, assumed[i])) printf(" %d", assumed[i]);
        printf("\n");
      }
      assumed_count = 0;
      fflush(stdout);
    } else {
      return 2;
    }
  }
  ipasir_release(solver);
  return 0;
}
