// Reading weighted partial MaxSAT input into hard clauses and soft literals.
//
// Two notations are read:
//   classic     "p wcnf VARIABLES CLAUSES [TOP]" (or "p cnf", all clauses
//               soft with weight 1), then "WEIGHT LITERALS... 0" per clause
//               (no weight without the "w"); weight TOP marks a hard clause
//   evaluation  no header; "h LITERALS... 0" is hard and every other clause
//               line starts with its weight
// A file is in the evaluation notation when its first line that is not a
// comment is not a "p" line.
//
// Every soft clause becomes one soft literal: the literal itself for a unit
// clause, otherwise a fresh relaxation variable r with the clause extended
// by (not r). Unit soft clauses on the same variable merge: equal literals
// add their weights, complementary ones cancel the smaller weight into the
// lower bound.
#include <cstdio>

#include "frontend/ClauseLiterals.h"
#include "frontend/InputBuffer.h"
#include "maxsat/MaxSatSolver.h"
#include "options/ProcessEnd.h"

namespace tessar {

namespace {

// A clause must fit the clause size field, with room for the relaxation
// literal a soft clause receives.
constexpr int clauseSizeLimit = cdcl::Clause::maxSize - 1;

// The clause as the engine is to receive it. A tautology found beyond the
// size limit shrinks to one literal and its complement, which the engine
// treats as it would treat the whole clause.
Vector<Literal>& readyClause(ClauseLiterals& clause) {
  Vector<Literal>& literals = clause.list();
  if (clause.isTautology()) {
    Literal witness = clause.tautologyWitness();
    literals.clear();
    literals.push(witness);
    literals.push(cdcl::negate(witness));
  }
  return literals;
}

// Skips whitespace and comment lines; returns the character that starts
// the next item, negative at the end of the input.
int skipComments(InputBuffer& in) {
  for (;;) {
    in.skipWhitespace();
    int c = in.current();
    if (c != 'c') return c;
    in.skipLine();
  }
}

bool isBlankOnLine(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Engine variables of the input variables of a classic file. The header's
// variables come first; a variable beyond the header's count takes the
// engine variable of its own index, created on first mention together with
// the ones below it. When that index already holds a relaxation variable
// (created for an earlier soft clause), the input variable gets a fresh
// engine variable instead, so that the two never merge.
class ClassicVariables {
 public:
  explicit ClassicVariables(MaxSatSolver& engine) : solver(engine) {}

  void createUpTo(int64_t count) {
    while (solver.variableCount() < count) createOwn();
  }

  Variable engineVariable(int64_t index) {
    // The common case first, without reading the tables: an index of the
    // unbroken run of input variables that starts at 0.
    if (index < ownPrefix) return Variable(index);
    if (index < moved.size() && moved[int(index)] >= 0) return moved[int(index)];
    if (index >= solver.variableCount()) {
      createUpTo(index + 1);
      return Variable(index);
    }
    if (index < ownIndex.size() && ownIndex[int(index)]) return Variable(index);
    solver.addVariable();
    Variable fresh = solver.variableCount() - 1;
    moved.growTo(int(index) + 1, -1);
    moved[int(index)] = fresh;
    return fresh;
  }

 private:
  void createOwn() {
    solver.addVariable();
    ownIndex.growTo(solver.variableCount(), 0);
    ownIndex[solver.variableCount() - 1] = 1;
    if (ownPrefix == solver.variableCount() - 1) ownPrefix++;
  }

  MaxSatSolver& solver;
  // Engine variables 0 .. ownPrefix - 1 are all the input variables of
  // their own index (and none was ever moved).
  int64_t ownPrefix = 0;
  Vector<uint8_t> ownIndex;  // by engine variable: 1 when it is the input variable of that index
  Vector<Variable> moved;    // by input index: the fresh engine variable, or -1
};

}  // namespace

void MaxSatSolver::parse(gzFile input) {
  InputBuffer in(input, InputBuffer::Ending::atStreamEnd);
  skipComments(in);
  if (in.atEnd() || in.current() == 'p')
    readClassicFormat(in);
  else
    readEvaluationFormat(in);
  // The largest cost stands for "no model yet": a total must stay below it
  // (larger totals were refused while reading).
  if (softWeightTotal == INT64_MAX)
    parseError("The weights of the soft clauses sum to more than %lld", static_cast<long long>(INT64_MAX - 1));
  softLiteralPosition.clear(true);
}

void MaxSatSolver::readClassicFormat(InputBuffer& in) {
  ClassicVariables variables(*this);
  bool headerSeen = false;
  bool weighted = false;
  bool hasTopWeight = false;
  int64_t topWeight = -1;
  int64_t clauseCount = 0;
  ClauseLiterals clause(clauseSizeLimit);

  for (;;) {
    int c = skipComments(in);
    if (c < 0) break;
    if (c == 'p') {
      // A second header would renumber variables already in use.
      if (headerSeen) unexpectedChar(c);
      headerSeen = true;
      in.advance();
      if (in.current() != ' ') unexpectedChar(in.current());
      in.advance();
      if (in.current() == 'w') {
        weighted = true;
        in.advance();
      }
      for (const char* expected = "cnf"; *expected != '\0'; expected++) {
        if (in.current() != static_cast<unsigned char>(*expected)) unexpectedChar(in.current());
        in.advance();
      }
      int32_t declaredVariables = in.readInteger();
      // The model line lists the declared variables: a negative count would
      // hide the model, one beyond the literal codes cannot be created.
      if (declaredVariables < 0) parseError("Negative variable count in the header: %d", declaredVariables);
      checkedVariableNumber(declaredVariables);
      declaredClauseCount = in.readInteger();
      if (weighted) {
        // The top weight belongs to the header only when it stands on the
        // header line itself.
        while (isBlankOnLine(in.current())) in.advance();
        if (in.current() >= 0 && in.current() != '\n') {
          topWeight = in.readInteger64();
          hasTopWeight = true;
        }
      }
      inputVariableCount = declaredVariables;
      variables.createUpTo(declaredVariables);
      continue;
    }

    clauseCount++;
    int64_t weight = weighted ? in.readInteger64() : 1;
    clause.clear();
    for (;;) {
      int32_t number = in.readInteger();
      if (number == 0) break;
      Variable v = variables.engineVariable(checkedVariableNumber(number) - 1);
      clause.add(cdcl::makeLiteral(v, number < 0));
    }
    if (hasTopWeight && weight == topWeight) {
      hardClauseCount++;
      addClauseVector(readyClause(clause));
    } else {
      countSoftWeight(weight);
      addSoftClause(readyClause(clause), weight);
    }
  }

  if (clauseCount != declaredClauseCount) {
    std::fputs("WARNING! DIMACS header mismatch: wrong number of clauses.\n", stderr);
    cdcl::endProcess(3);
  }
}

void MaxSatSolver::readEvaluationFormat(InputBuffer& in) {
  evaluationFormat = true;
  // All clauses are read first, so that the relaxation variables can come
  // after every input variable: the input numbers of each clause followed by
  // 0, and per clause its weight (-1 for a hard clause).
  Vector<int32_t> numbers;
  Vector<int64_t> clauseWeights;
  int64_t largestVariable = 0;
  ClauseLiterals clause(clauseSizeLimit);

  for (;;) {
    int c = skipComments(in);
    if (c < 0) break;
    int64_t weight = -1;
    if (c == 'h') {
      in.advance();
    } else {
      weight = in.readInteger64();
      countSoftWeight(weight);
    }
    clauseWeights.push(weight);
    clause.clear();
    for (;;) {
      int32_t number = in.readInteger();
      if (number == 0) break;
      int64_t magnitude = checkedVariableNumber(number);
      if (magnitude > largestVariable) largestVariable = magnitude;
      clause.add(cdcl::makeLiteral(Variable(magnitude - 1), number < 0));
    }
    for (Literal l : readyClause(clause))
      numbers.push(cdcl::isNegative(l) ? -(cdcl::variableOf(l) + 1) : cdcl::variableOf(l) + 1);
    numbers.push(0);
  }

  while (variableCount() < largestVariable) addVariable();
  inputVariableCount = int32_t(largestVariable);

  Vector<Literal> literals;
  int position = 0;
  for (int64_t weight : clauseWeights) {
    literals.clear();
    for (int32_t number = numbers[position++]; number != 0; number = numbers[position++])
      literals.push(cdcl::makeLiteral(Variable((number < 0 ? -int64_t(number) : number) - 1), number < 0));
    if (weight < 0) {
      hardClauseCount++;
      addClauseVector(literals);
    } else {
      addSoftClause(literals, weight);
    }
  }
}

void MaxSatSolver::countSoftWeight(int64_t weight) {
  if (weight < 0) parseError("Negative weight of a soft clause: %lld", static_cast<long long>(weight));
  if (__builtin_add_overflow(softWeightTotal, weight, &softWeightTotal))
    parseError("The weights of the soft clauses sum to more than %lld", static_cast<long long>(INT64_MAX));
}

void MaxSatSolver::addSoftClause(Vector<Literal>& clause, int64_t weight) {
  if (weight == 0) return;
  noteSoftClauseShape(clause.size(), weight);
  softClauseCount++;
  softClauseLiterals += clause.size();
  Literal soft;
  if (clause.size() == 1) {
    soft = clause[0];
  } else {
    Variable partner = relaxationPairing != kPairNone ? clashingPartner(clause, weight) : -1;
    if (partner >= 0) {
      // Never false together: the partner's relaxation covers this clause too.
      clause.push(cdcl::negativeLiteral(partner));
      addClauseVector(clause);
      return;
    }
    addVariable();
    Variable r = variableCount() - 1;
    if (relaxationPairing != kPairNone) offerForPairing(clause, r);
    clause.push(cdcl::negativeLiteral(r));
    addClauseVector(clause);
    soft = cdcl::positiveLiteral(r);
  }

  Variable v = cdcl::variableOf(soft);
  softLiteralPosition.growTo(variableCount(), -1);
  int64_t current = weights[v];
  if (current == 0) {
    softLiteralPosition[v] = softLiterals.size();
    softLiterals.push(soft);
    weights[v] = weight;
    freezeVariable(v, true);
    return;
  }

  int position = softLiteralPosition[v];
  Literal existing = softLiterals[position];
  if (existing == soft) {
    weights[v] = current + weight;
  } else if (weight == current) {
    // Complementary and equal: one of the two is always paid.
    addToLowerBound(weight);
    freezeVariable(v, false);
    Literal moved = softLiterals.last();
    softLiterals[position] = moved;
    softLiteralPosition[cdcl::variableOf(moved)] = position;
    softLiterals.pop();
    softLiteralPosition[v] = -1;
    weights[v] = 0;
  } else if (weight > current) {
    addToLowerBound(current);
    softLiterals[position] = soft;
    weights[v] = weight - current;
  } else {
    addToLowerBound(weight);
    weights[v] = current - weight;
  }
}

}  // namespace tessar
