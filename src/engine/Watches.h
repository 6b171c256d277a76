// Watch lists with lazy cleaning.
//
// The list of literal p holds the clauses to visit when p becomes true, that
// is, the clauses that watch the negation of p. Detaching a clause never
// walks a list: the clause is marked deleted (state 1) and the lists are
// marked dirty, and purgeDirty removes every deleted watcher in bulk.
#pragma once

#include <cstdint>

#include "engine/Clause.h"
#include "engine/Types.h"
#include "engine/Vector.h"
#include "engine/WatchStore.h"

namespace cdcl {

class WatchFamily {
 public:
  WatchList& watchList(Literal l) { return lists[l]; }
  const WatchList& watchList(Literal l) const { return lists[l]; }
  WatchList& operator[](Literal l) { return lists[l]; }
  const WatchList& operator[](Literal l) const { return lists[l]; }
  // The list of literal 0; the list of l is at offset l. For loops that keep
  // the base in a register (it does not move while no literal is added).
  WatchList* allLists() { return lists.allLists(); }
  // Growth may move every list's entries (see WatchStore).
  void push(Literal l, const WatchEntry& entry) { lists.push(l, entry); }
  void growFull(Literal l) { lists.growFull(l); }
  void reserve(Literal l, int n) { lists.reserve(l, n); }
  void releaseList(Literal l) { lists.releaseList(l); }
  const WatchStore& store() const { return lists; }
  // Filling many lists at once: see WatchStore::prepareFilling.
  WatchStore& storeForFilling() { return lists; }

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
  // Gives back the room of lists that once were much longer than now, and
  // the holes between them, so that the memory of a long run follows what
  // the lists hold. Order and contents stay as they are.
  void trimSpareCapacity() { lists.compact(); }
  // Squeezes out the holes that lists leave behind when they move, once
  // they have grown large; only where nothing points into the lists.
  void compactIfWasteful() { lists.compactIfWasteful(); }
  // See WatchStore::discardBeforeExit.
  void discardBeforeExit() { lists.discardBeforeExit(); }
  void extendTo(int literalCount) {
    lists.extendTo(literalCount);
    dirty.growTo(literalCount, 0);
  }
  int literalCount() const { return lists.literalCount(); }

 private:
  void purgeDirtyLists(const ClauseArena& arena);

  WatchStore lists;
  Vector<uint8_t> dirty;
  Vector<Literal> dirtyLiterals;
};

}  // namespace cdcl
