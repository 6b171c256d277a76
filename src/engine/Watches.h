// Watch lists with lazy cleaning.
//
// The list of literal p holds the clauses to visit when p becomes true, that
// is, the clauses that watch the negation of p. Detaching a clause never
// walks a list: the clause is marked deleted (state 1) and the lists are
// marked dirty, and purgeDirty removes every deleted watcher in bulk.
#pragma once

#include <cstdint>

#include "engine/Clause.h"
#include "engine/ListTable.h"
#include "engine/Types.h"
#include "engine/Vector.h"

namespace cdcl {

struct WatchEntry {
  ClauseRef ref;
  // A literal of the clause other than the watched one: when it is true the
  // clause is satisfied and propagation skips it without reading the clause.
  Literal guard;
};

using WatchList = Vector<WatchEntry>;

class WatchFamily {
 public:
  WatchList& watchList(Literal l) { return lists[l]; }
  const WatchList& watchList(Literal l) const { return lists[l]; }
  WatchList& operator[](Literal l) { return lists[l]; }
  // The list of literal 0; the list of l is at offset l. For loops that keep
  // the base in a register (it does not move while no literal is added).
  WatchList* allLists() { return lists.begin(); }

  void markDirty(Literal l) {
    if (!dirty[l]) {
      dirty[l] = 1;
      dirtyLiterals.push(l);
    }
  }
  // Removes the watchers of deleted clauses from every dirty list, keeping
  // the order of the others. Called before every propagation, so the common
  // case (nothing dirty) is an inline test.
  void purgeDirty(const ClauseArena& arena) {
    if (!dirtyLiterals.empty()) purgeDirtyLists(arena);
  }
  // Removes the watcher of ref from the list of l now (order kept).
  void removeStrict(Literal l, ClauseRef ref);
  // Gives back the room of lists that once were much longer than now, so
  // that the memory of a long run follows what the lists hold. Order and
  // contents stay as they are.
  void trimSpareCapacity();
  // The same for the lists of the given literals, with more room left. A
  // list holds at times several times what it holds on average, and keeps
  // that room; the search calls this for the lists it has just visited.
  void trimListsOf(const Literal* from, const Literal* to) {
    for (const Literal* l = from; l != to; l++) {
      WatchList& list = lists[*l];
      if (list.capacity() > 3 * list.size() + 16) list.trimCapacity(list.size() / 2 + 4);
    }
  }
  void extendTo(int literalCount) {
    lists.growTo(literalCount);
    dirty.growTo(literalCount, 0);
  }
  int literalCount() const { return lists.size(); }

 private:
  void purgeDirtyLists(const ClauseArena& arena);

  ListTable<WatchEntry> lists;  // WatchList = Vector<WatchEntry>
  Vector<uint8_t> dirty;
  Vector<Literal> dirtyLiterals;
};

}  // namespace cdcl
