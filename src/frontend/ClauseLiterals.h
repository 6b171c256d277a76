// The literals of one input clause, gathered for a reader. Repeated literals
// do not count towards the clause size limit (the engine drops them anyway):
// once the limit is reached, the literals are marked and repeats are left out
// from then on; a literal whose complement is present makes the clause a
// tautology. Below the limit the literals stay exactly as read.
#pragma once

#include <unordered_set>

#include "engine/Clause.h"
#include "engine/Types.h"
#include "engine/Vector.h"
#include "frontend/InputErrors.h"

namespace tessar {

class ClauseLiterals {
 public:
  explicit ClauseLiterals(int sizeLimit) : limit(sizeLimit) {}

  void clear() {
    if (marking) seen = std::unordered_set<cdcl::Literal>();  // releases a large clause's set
    marking = false;
    tautology = false;
    literals.clear();
  }

  void add(cdcl::Literal l) {
    if (tautology) return;
    if (!marking && literals.size() == limit) startMarking();
    if (marking) {
      if (seen.count(l) != 0) return;
      if (seen.count(cdcl::negate(l)) != 0) {
        markTautology(l);
        return;
      }
      checkClauseRoom(literals.size(), limit);
      seen.insert(l);
    }
    literals.push(l);
  }

  bool isTautology() const { return tautology; }
  // A literal whose complement is also in the clause, when it is a tautology.
  cdcl::Literal tautologyWitness() const { return witness; }
  cdcl::Vector<cdcl::Literal>& list() { return literals; }

 private:
  void startMarking() {
    marking = true;
    int kept = 0;
    for (int i = 0; i < literals.size(); i++) {
      cdcl::Literal l = literals[i];
      if (!seen.insert(l).second) continue;
      if (seen.count(cdcl::negate(l)) != 0) markTautology(l);
      literals[kept++] = l;
    }
    literals.truncate(kept);
  }

  void markTautology(cdcl::Literal l) {
    if (!tautology) witness = l;
    tautology = true;
  }

  int limit;
  cdcl::Vector<cdcl::Literal> literals;
  // The literals kept, once the limit is reached (a set: variables may be
  // numbered far beyond what the engine has created).
  std::unordered_set<cdcl::Literal> seen;
  cdcl::Literal witness = 0;
  bool marking = false;
  bool tautology = false;
};

}  // namespace tessar
