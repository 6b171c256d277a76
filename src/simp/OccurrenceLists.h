// Per variable, the input clauses that contain it. Removing a clause never
// edits the lists: the variable is flagged, and entries of deleted clauses
// (marked deleted) are dropped, in order, when the list is next asked for cleaned.
#pragma once

#include <cstdint>

#include "engine/Clause.h"
#include "engine/ListTable.h"
#include "engine/Vector.h"

namespace cdcl {

class OccurrenceLists {
 public:
  Vector<ClauseRef>& operator[](Variable v) { return lists[v]; }
  const Vector<ClauseRef>& operator[](Variable v) const { return lists[v]; }

  Vector<ClauseRef>& cleanList(Variable v, const ClauseArena& arena) {
    if (flags[v]) clean(v, arena);
    return lists[v];
  }
  void flagForCleaning(Variable v) {
    if (!flags[v]) {
      flags[v] = 1;
      flagged.push(v);
    }
  }
  void cleanAllFlagged(const ClauseArena& arena) {
    for (int i = 0; i < flagged.size(); i++)
      if (flags[flagged[i]]) clean(flagged[i], arena);
    flagged.clear();
  }
  void extendTo(Variable v) {
    lists.growTo(v + 1);
    flags.growTo(v + 1, 0);
  }
  void release() {
    lists.release();
    flags.clear(true);
    flagged.clear(true);
  }
  int size() const { return lists.size(); }

 private:
  void clean(Variable v, const ClauseArena& arena) {
    Vector<ClauseRef>& list = lists[v];
    int j = 0;
    for (int i = 0; i < list.size(); i++)
      if (!arena.clause(list[i]).isDeleted()) list[j++] = list[i];
    list.truncate(j);
    flags[v] = 0;
  }

  ListTable<ClauseRef> lists;
  Vector<uint8_t> flags;
  Vector<Variable> flagged;
};

}  // namespace cdcl
