// First-UIP conflict analysis with recursive and two-literal-clause
// minimisation, LBD measurement and the activity bumps.
//
// Analysis walks the trail backwards from the conflict, resolving away the
// marked literals of the current decision level until one is left (the
// first unique implication point). Literals of lower levels go into the
// learnt clause. Front ends whose constraints are not clauses take part
// through explainConflict (before each clause step) and explainLiteral
// (for each literal taken from the trail). This is the second hottest loop
// of the solver: marks are bytes per variable, levels are counted with
// stamps, and `toClear` records every mark so that unmarking touches only
// those variables.
#include "engine/Solver.h"

namespace cdcl {

namespace {

// Next stamp value; when the counter wraps every stamp is reset so that no
// stale entry can equal the new value.
inline uint32_t nextStamp(uint32_t& currentStamp, Vector<uint32_t>& levelStamp) {
  if (++currentStamp == 0) {
    for (int i = 0; i < levelStamp.size(); i++) levelStamp[i] = 0;
    currentStamp = 1;
  }
  return currentStamp;
}

}  // namespace

void Solver::analyzeReasonLiteral(Literal q, Vector<Literal>& learnt, Vector<Literal>& selectors,
                                  int& pathCount) {
  const Variable v = variableOf(q);
  if (analysisMark[v] || reasonAndLevel[v].level == 0) return;
  const bool selector = isSelector(v);
  if (!selector) bumpVariable(v);
  analysisMark[v] = 1;
  if (reasonAndLevel[v].level >= decisionLevel()) {
    pathCount++;
    const ClauseRef reason = reasonAndLevel[v].reason;
    if (!selector && reason != noClause && arena[reason].isLearnt) lastLevelLiterals.push(q);
  } else if (selector) {
    selectors.push(q);
  } else {
    learnt.push(q);
  }
}

// Everything analysis calls (the resolution loop, the activity bumps and
// the heap moves they cause, minimisation, the LBD) is inlined here: the
// calls cost more than the work of most of them. The front ends' hooks stay
// virtual calls.
__attribute__((flatten)) AnalysisResult Solver::analyzeConflict(ClauseRef conflict, Vector<Literal>& learnt,
                                                                Vector<Literal>& selectors) {
  resolveToFirstUip(conflict, learnt, selectors);
  for (int k = 0; k < selectors.size(); k++) learnt.push(selectors[k]);
  learnt.copyTo(toClear);

  literalsBeforeMinimisation += uint64_t(learnt.size());
  if (ccminMode == recursiveMinimisation)
    minimizeRecursively(learnt);
  else if (ccminMode == localMinimisation)
    minimizeLocally(learnt);
  literalsAfterMinimisation += uint64_t(learnt.size());

  if (!incrementalMode && learnt.size() <= minSizeMinimizingClause) minimizeWithBinaryClauses(learnt);

  AnalysisResult result;
  result.backjumpLevel = placeBackjumpLiteral(learnt);
  if (incrementalMode) {
    int count = 0;
    for (int k = 0; k < learnt.size(); k++)
      if (!isSelector(variableOf(learnt[k]))) count++;
    result.nonSelectorCount = count;
  } else {
    result.nonSelectorCount = learnt.size();
  }
  result.lbd = computeLbd(learnt.begin(), learnt.size() - selectors.size());

  // Current-level literals implied by learnt clauses of better quality than
  // the new clause get one more bump.
  for (int k = 0; k < lastLevelLiterals.size(); k++) {
    const Variable v = variableOf(lastLevelLiterals[k]);
    if (arena[reasonOf(v)].lbd < result.lbd) bumpVariable(v);
  }
  lastLevelLiterals.clear();

  for (int k = 0; k < toClear.size(); k++) analysisMark[variableOf(toClear[k])] = 0;
  for (int k = 0; k < selectors.size(); k++) analysisMark[variableOf(selectors[k])] = 0;
  return result;
}

void Solver::resolveToFirstUip(ClauseRef conflict, Vector<Literal>& learnt, Vector<Literal>& selectors) {
  int pathCount = 0;
  Literal p = undefinedLiteral;
  int index = trail.size() - 1;
  ClauseRef ref = conflict;
  learnt.push(undefinedLiteral);  // room for the asserting literal
  // Neither the trail nor the marks grow during analysis: the walk back
  // over the trail reads them through locals.
  const Literal* const trailLiterals = trail.begin();
  const uint8_t* const marks = analysisMark.begin();

  do {
    // A front end explains the conflict it reported (frontEndConflict, never
    // an arena offset, so there is no clause to read); every later step
    // starts from a reason clause. The hook is not asked about clauses: a
    // front end's conflict lives only until the analysis that follows it.
    if (ref == frontEndConflict) {
      explainConflict(learnt, selectors, pathCount);
    } else if (ref != noClause) {
      Clause& c = arena[ref];
      // A two-literal reason may hold its implied literal in either place.
      if (p != undefinedLiteral && c.size == 2 && isFalse(c[0])) {
        Literal t = c[0];
        c[0] = c[1];
        c[1] = t;
      }
      if (c.isLearnt) {
        onLearntClauseUsed(c, ref);
        bumpClause(c);
        if (c.lbd > 2) {
          int counted = incrementalMode ? int(c.nonSelectorCount) : int(c.size);
          if (counted > int(c.size)) counted = int(c.size);
          uint32_t n = computeLbd(c.literals(), counted);
          if (n + 1 < c.lbd) {
            if (int(c.lbd) <= minLBDFrozenClause) c.deletable = 0;
            c.setLbd(n);
          }
        }
      } else if (!c.usedInAnalysis) {
        c.usedInAnalysis = 1;
        inputClausesUsed++;
      }
      // Most literals of a reason are marked already or fixed at level 0:
      // those are passed over here without the call.
      const int size = int(c.size);
      for (int k = p == undefinedLiteral ? 0 : 1; k < size; k++) {
        const Variable v = variableOf(c[k]);
        if (!analysisMark[v] && reasonAndLevel[v].level != 0) analyzeReasonLiteral(c[k], learnt, selectors, pathCount);
      }
    }

    // Select the next marked trail literal. When a front end explains it,
    // its reason is not read and the search for the next literal goes on
    // at once (a literal it expands always has marked predecessors of the
    // current level, so pathCount stays positive).
    for (;;) {
      while (!marks[variableOf(trailLiterals[index])]) index--;
      p = trailLiterals[index];
      index--;
      const Variable v = variableOf(p);
      ref = reasonAndLevel[v].reason;
      // A literal with a clause reason is never one a front end explains:
      // the hook is asked only about decisions and front-end implications.
      const bool explained = ref == noClause && explainLiteral(p, learnt, selectors, pathCount);
      analysisMark[v] = 0;
      pathCount--;
      if (!explained || pathCount <= 0) break;
    }
  } while (pathCount > 0);

  learnt[0] = negate(p);
}

void Solver::minimizeRecursively(Vector<Literal>& learnt) {
  uint32_t levelSignature = 0;
  for (int k = 1; k < learnt.size(); k++)
    levelSignature |= 1u << (uint32_t(levelOf(variableOf(learnt[k]))) & 31);
  int kept = 1;
  for (int k = 1; k < learnt.size(); k++) {
    const Literal l = learnt[k];
    if (reasonOf(variableOf(l)) == noClause || !isRedundant(l, levelSignature)) learnt[kept++] = l;
  }
  learnt.truncate(kept);
}

void Solver::minimizeLocally(Vector<Literal>& learnt) {
  int kept = 1;
  for (int k = 1; k < learnt.size(); k++) {
    const Literal l = learnt[k];
    const ClauseRef reason = reasonOf(variableOf(l));
    bool keep = reason == noClause;
    if (!keep) {
      const Clause& c = arena[reason];
      for (int m = c.size == 2 ? 0 : 1; m < int(c.size); m++) {
        const Variable x = variableOf(c[m]);
        if (!analysisMark[x] && levelOf(x) > 0) {
          keep = true;
          break;
        }
      }
    }
    if (keep) learnt[kept++] = l;
  }
  learnt.truncate(kept);
}

// The backjump level is the highest level among the literals after the
// first; that literal moves to position 1, so that the clause is watched
// correctly after the jump.
int Solver::placeBackjumpLiteral(Vector<Literal>& learnt) {
  if (learnt.size() == 1) return 0;
  int highest = 1;
  for (int k = 2; k < learnt.size(); k++)
    if (levelOf(variableOf(learnt[k])) > levelOf(variableOf(learnt[highest]))) highest = k;
  Literal t = learnt[highest];
  learnt[highest] = learnt[1];
  learnt[1] = t;
  return levelOf(variableOf(t));
}

// Hot during minimisation: the tables and both stacks are read through
// locals, since the byte stores of the marks would make the compiler read
// every field again. A stack's count goes back into its vector only when it
// must grow and at the end.
bool Solver::isRedundant(Literal p, uint32_t levelSignature) {
  uint8_t* const marks = analysisMark.begin();
  const ReasonAndLevel* const reasons = reasonAndLevel.begin();
  const TruthValue* const vals = values.begin();
  uint32_t* const memory = arena.memory;
  auto push = [](Vector<Literal>& vector, Literal*& base, int& count, int& room, Literal l) {
    if (count == room) {
      vector.takeWritten(count);
      vector.push(l);
      base = vector.begin();
      room = vector.capacity();
      count++;
    } else {
      base[count++] = l;
    }
  };
  redundancyStack.clear();
  Literal* stack = redundancyStack.begin();
  int depth = 0;
  int stackRoom = redundancyStack.capacity();
  push(redundancyStack, stack, depth, stackRoom, p);
  Literal* cleared = toClear.begin();
  int clearedCount = toClear.size();
  int clearedRoom = toClear.capacity();
  const int top = clearedCount;
  while (depth > 0) {
    const ClauseRef reason = reasons[variableOf(stack[--depth])].reason;
    Literal* const lits = reinterpret_cast<Clause*>(memory + reason)->literals();
    const int size = int(reinterpret_cast<Clause*>(memory + reason)->size);
    // A two-literal reason may hold its implied literal in either place.
    if (size == 2 && TruthValue(vals[variableOf(lits[0])] ^ (lits[0] & 1)) == valueFalse) {
      const Literal t = lits[0];
      lits[0] = lits[1];
      lits[1] = t;
    }
    for (int k = 1; k < size; k++) {
      const Literal q = lits[k];
      const Variable v = variableOf(q);
      if (marks[v]) continue;
      const ReasonAndLevel implied = reasons[v];
      if (implied.level == 0) continue;
      if (implied.reason != noClause && ((1u << (uint32_t(implied.level) & 31)) & levelSignature) != 0) {
        marks[v] = 1;
        push(redundancyStack, stack, depth, stackRoom, q);
        push(toClear, cleared, clearedCount, clearedRoom, q);
      } else {
        for (int m = top; m < clearedCount; m++) marks[variableOf(cleared[m])] = 0;
        toClear.takeWritten(top);
        redundancyStack.takeWritten(0);
        return false;
      }
    }
  }
  toClear.takeWritten(clearedCount);
  redundancyStack.takeWritten(0);
  return true;
}

void Solver::minimizeWithBinaryClauses(Vector<Literal>& learnt) {
  if (computeLbd(learnt.begin(), learnt.size()) > uint32_t(minLBDMinimizingClause)) return;

  const uint32_t stamp = nextStamp(currentStamp, levelStamp);
  for (int k = 1; k < learnt.size(); k++) levelStamp[variableOf(learnt[k])] = stamp;

  // A two-literal clause (learnt[0], x) with x true makes the learnt
  // literal "not x" redundant: resolving on it gives a subset.
  int removed = 0;
  const WatchList& binaries = binaryWatches[negate(learnt[0])];
  for (int k = 0; k < binaries.size(); k++) {
    const Literal x = binaries[k].guard;
    const Variable v = variableOf(x);
    if (levelStamp[v] == stamp && isTrue(x)) {
      removed++;
      levelStamp[v] = stamp - 1;
    }
  }
  if (removed == 0) return;

  binaryMinimisations++;
  int last = learnt.size() - 1;
  const int keptCount = learnt.size() - removed;
  for (int k = 1; k < keptCount; k++) {
    if (levelStamp[variableOf(learnt[k])] != stamp) {
      Literal t = learnt[last];
      learnt[last] = learnt[k];
      learnt[k] = t;
      last--;
      k--;
    }
  }
  learnt.shrink(removed);
}

uint32_t Solver::computeLbd(const Literal* literals, int count) {
  const uint32_t stamp = nextStamp(currentStamp, levelStamp);
  uint32_t levels = 0;
  for (int k = 0; k < count; k++) {
    const Variable v = variableOf(literals[k]);
    if (incrementalMode && isSelector(v)) continue;
    const int level = reasonAndLevel[v].level;
    if (levelStamp[level] != stamp) {
      levelStamp[level] = stamp;
      levels++;
    }
  }
  return levels;
}

void Solver::bumpVariable(Variable v) {
  if ((variableActivity[v] += variableIncrement) > 1e100) {
    for (int k = 0; k < variableCount(); k++) variableActivity[k] *= 1e-100;
    variableIncrement *= 1e-100;
  }
  if (decisionHeap.contains(v)) decisionHeap.movedForward(v, decisionOrder());
}

void Solver::bumpClause(Clause& c) {
  c.activity() = float(double(c.activity()) + clauseIncrement);
  if (c.activity() > 1e20) {
    for (int k = 0; k < learntClauses.size(); k++) {
      float& activity = arena[learntClauses[k]].activity();
      activity = float(double(activity) * 1e-20);
    }
    clauseIncrement *= 1e-20;
  }
}

}  // namespace cdcl
