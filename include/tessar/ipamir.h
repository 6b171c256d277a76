/* The IPAMIR interface of tessar's MaxSAT solver: incremental weighted
 * MaxSAT through a handful of C functions. Literals are non-zero DIMACS
 * integers; variables come into being as they are used. A soft literal
 * costs its weight when it is true.
 *
 * Every function that takes a solver also takes NULL, which ipamir_init
 * returns when memory runs out: ipamir_solve then returns 40 (an error),
 * ipamir_val_obj and ipamir_val_lit return 0, and the other functions do
 * nothing. */
#ifndef TESSAR_IPAMIR_H
#define TESSAR_IPAMIR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The name and version of the solver. */
const char *ipamir_signature(void);

/* A new solver, or NULL when memory runs out. */
void *ipamir_init(void);

/* Releases the solver and everything it holds; NULL holds nothing. */
void ipamir_release(void *solver);

/* Adds a literal to the hard clause being built; 0 ends the clause. */
void ipamir_add_hard(void *solver, int32_t lit_or_zero);

/* Makes lit a soft literal of the given weight (true costs the weight); a
 * second call for the same literal replaces its weight. */
void ipamir_add_soft_lit(void *solver, int32_t lit, uint64_t weight);

/* Assumes the literal for the next solve only; assuming the negation of a
 * soft literal hardens it for that solve. */
void ipamir_assume(void *solver, int32_t lit);

/* 0 interrupted without a solution, 10 a solution not proven optimal
 * (interrupted), 20 no solution, 30 an optimal solution, 40 an error (a
 * weight or weight total of 2^63 - 1 or more, or memory ran out). */
int ipamir_solve(void *solver);

/* After 10 or 30: the sum of the weights of the true soft literals. */
uint64_t ipamir_val_obj(void *solver);

/* After 10 or 30: lit when it is true in the solution, -lit when it is
 * false, 0 when either would do. */
int32_t ipamir_val_lit(void *solver, int32_t lit);

/* Polled during solve; a non-zero return interrupts it. */
void ipamir_set_terminate(void *solver, void *state, int (*terminate)(void *state));

#ifdef __cplusplus
}
#endif

#endif
