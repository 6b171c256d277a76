/* The IPASIR interface of tessar's SAT engine: an incremental SAT solver
 * reached through a handful of C functions. Literals are non-zero DIMACS
 * integers; variables come into being as they are used.
 *
 * Every function that takes a solver also takes NULL, which ipasir_init
 * returns when memory runs out: ipasir_solve then returns 0, ipasir_val and
 * ipasir_failed return 0, and the other functions do nothing. */
#ifndef TESSAR_IPASIR_H
#define TESSAR_IPASIR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The name and version of the solver. */
const char *ipasir_signature(void);

/* A new solver, or NULL when memory runs out. */
void *ipasir_init(void);

/* Releases the solver and everything it holds; NULL holds nothing. */
void ipasir_release(void *solver);

/* Adds a literal to the clause being built; 0 ends the clause. */
void ipasir_add(void *solver, int32_t lit_or_zero);

/* Assumes the literal for the next solve only. */
void ipasir_assume(void *solver, int32_t lit);

/* 10 satisfiable, 20 unsatisfiable (under the assumptions), 0 interrupted
 * by the terminate callback or out of memory (after which the solver
 * accepts only ipasir_release). */
int ipasir_solve(void *solver);

/* After 10: lit when it is true in the model, -lit when it is false, 0 when
 * either would do. */
int32_t ipasir_val(void *solver, int32_t lit);

/* After 20: 1 when the assumption lit was used to prove unsatisfiability. */
int ipasir_failed(void *solver, int32_t lit);

/* Polled during solve; a non-zero return interrupts it. */
void ipasir_set_terminate(void *solver, void *state, int (*terminate)(void *state));

/* Called for each learnt clause of at most max_length literals, given as a
 * zero-terminated array valid during the call only. */
void ipasir_set_learn(void *solver, void *state, int max_length,
                      void (*learn)(void *state, int32_t *clause));

#ifdef __cplusplus
}
#endif

#endif
