// The watch lists of one family, kept in one region of memory of their own.
//
// Watch lists grow and shrink all through a run. Kept on the general heap,
// the blocks they leave behind fragment it, and the process keeps those
// pages. Here every list is a block of the family's region: a list that
// outgrows its block moves to the end of the region (or grows in place when
// its block is the last one), its old block becomes a hole, and compact
// squeezes the holes out in bulk, sliding the blocks down in address order.
// Entries and their order never change; only places and capacities do.
//
// Each block starts with a header slot naming its list (or marking a hole)
// and giving its capacity, so that the region can be walked in address
// order. The list headers themselves live in memory that arrives zeroed
// where it can (as in ListTable): an all-zero header is an empty list, and
// the headers of lists that stay empty are never written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/Types.h"

namespace cdcl {

struct WatchEntry {
  ClauseRef ref;
  // A literal of the clause other than the watched one: when it is true the
  // clause is satisfied and propagation skips it without reading the clause.
  Literal guard;
};

// One list: its entries in the region. Growth goes through the WatchStore.
class WatchList {
 public:
  int size() const { return count; }
  bool empty() const { return count == 0; }
  int capacity() const { return cap; }
  WatchEntry& operator[](int i) { return data[i]; }
  const WatchEntry& operator[](int i) const { return data[i]; }
  WatchEntry* begin() { return data; }
  WatchEntry* end() { return data + count; }
  const WatchEntry* begin() const { return data; }
  const WatchEntry* end() const { return data + count; }
  void pop() { count--; }
  void shrink(int n) { count -= n; }
  // Keeps the first n entries.
  void truncate(int n) { count = n; }
  // A push with the room at hand (WatchStore::growFull makes it).
  void pushUnchecked(const WatchEntry& entry) { data[count++] = entry; }

 private:
  friend class WatchStore;
  WatchEntry* data;
  int32_t count;
  int32_t cap;
};

class WatchStore {
 public:
  WatchStore() = default;
  WatchStore(const WatchStore& other);
  WatchStore& operator=(const WatchStore&) = delete;
  ~WatchStore();

  WatchList& operator[](Literal l) { return lists[l]; }
  const WatchList& operator[](Literal l) const { return lists[l]; }
  // The list of literal 0; the list of l is at offset l. It does not move
  // while no literal is added.
  WatchList* allLists() { return lists; }
  int literalCount() const { return count; }
  // At least n lists; the new ones are empty.
  void extendTo(int n);

  // Growing a list may move the whole region: pointers into the entries of
  // any list are void afterwards (the list headers stay where they are).
  void push(Literal l, const WatchEntry& entry) {
    WatchList& list = lists[l];
    if (list.count == list.cap) growFull(l);
    list.pushUnchecked(entry);
  }
  // Room for one more entry in a full list, by the growth rule of Vector.
  void growFull(Literal l) { growList(l, lists[l].count + 1); }
  // Room for at least n entries in the list of l.
  void reserve(Literal l, int n) {
    if (lists[l].cap < n) growList(l, n);
  }
  // Gives back the room beyond `spare` free entries (at least two).
  void trimList(Literal l, int spare);
  // Empties the list and gives its block back.
  void releaseList(Literal l);

  // Squeezes the holes out, and trims the lists whose room is more than
  // twice what they hold; gives the freed end of the region back. Pointers
  // into the entries are void afterwards.
  void compact() { compactFrom(0, 2); }
  // Compacts once the holes make up a quarter of the region, so that the
  // region stays within a third above what the blocks of the lists take.
  // Only the blocks from the first hole on move, and only lists with more
  // than three times the room they need are trimmed: a trimmed list that
  // grows again moves and leaves a hole.
  void compactIfWasteful() {
    if (holeSlots > minimumHoles && holeSlots * 4 > used) compactFrom(firstHole, 3);
  }
  // Filling many lists at once (attaching many clauses). `added` gives, per
  // literal, how many entries its list is about to gain. prepareFilling
  // grows those lists in literal order, as reserving them one after another
  // does, and replaces each nonzero count by the slot where the list's next
  // entry goes (never slot 0, which holds a block header). The entries are
  // then written with fill, with no other change to the store in between,
  // and finishFilling takes the lists' new sizes from the slots reached.
  // Returns false, changing nothing, where the slots would not fit in 32 bits.
  bool prepareFilling(uint32_t* added);
  void fill(uint32_t& slot, const WatchEntry& entry) { region[slot++] = entry; }
  const WatchEntry* slotAddress(uint32_t slot) const { return region + slot; }
  void finishFilling(const uint32_t* nextSlots);
  // For filling that stages entries in the region before they are laid out
  // (RangeFill), between prepareFilling and finishFilling: the region, and
  // the slots [begin, end) written again as prepareFilling leaves an empty
  // region, where they hold exactly the blocks of the lists of literals
  // [from, to): each block's header, zeros elsewhere.
  WatchEntry* regionForFilling() { return region; }
  void resetBlocks(Literal from, Literal to, size_t begin, size_t end);
  // Filling an empty region whose entries are first staged at its start
  // (RangeFill). stagingRoom makes room for `slots` staged entries there,
  // present in memory. With the counts per literal then known,
  // slotsForStagedFilling gives the slots their blocks take (throwing, as
  // prepareFilling does, where a list would be too long; more than 32 bits
  // of slots the caller refuses), growForStagedFilling gives the region the
  // room prepareFilling would, and prepareStagedFilling places the blocks as
  // prepareFilling would, turning the counts into slots, but writes no
  // block header: the staged entries are still in their place. Placing
  // cannot fail.
  WatchEntry* stagingRoom(size_t slots);
  size_t slotsForStagedFilling(const uint32_t* added);
  void growForStagedFilling(size_t slots);
  void prepareStagedFilling(uint32_t* added);

  // Gives the pages of the region and of the list headers back at once
  // (discardArenaMemory): every list reads as empty and holds no block.
  // Only for a process about to end.
  void discardBeforeExit();

  // Slots (entry-sized) in use, block headers and holes included; and the
  // slots of the holes alone.
  size_t slotsInUse() const { return used; }
  size_t slotsInHoles() const { return holeSlots; }

 private:
  struct BlockHeader {
    uint32_t owner;  // the literal whose list the block holds, or noOwner
    uint32_t capacity;
  };
  static_assert(sizeof(BlockHeader) == sizeof(WatchEntry), "a block header takes one slot");
  static constexpr uint32_t noOwner = 0xFFFFFFFFu;
  // Holes below this many slots are not worth a compaction.
  static constexpr size_t minimumHoles = 32768;

  BlockHeader& headerAt(size_t slot) { return *reinterpret_cast<BlockHeader*>(region + slot); }
  size_t blockOf(const WatchList& list) const { return size_t(list.data - region) - 1; }
  // Trims the lists whose room exceeds `slack` times what they hold.
  void compactFrom(size_t start, uint32_t slack);
  void growList(Literal l, int needed);
  // The capacity growList gives a list of capacity `cap` that needs `needed`.
  static int64_t grownCapacity(int64_t cap, int64_t needed);
  void makeHole(size_t slot, size_t slots);
  void ensureRoom(size_t slots);
  void resizeRegion(size_t slots);
  void pointListsAtBlocks();
  void reserveHeaders(int n);
  void populateHeadersOf(const uint32_t* added);
  bool prepareEmptyInParts(uint32_t* added);
  // Sizing and placing the blocks of an empty region in parts, each part a
  // run of literals.
  static constexpr int mostFillingParts = 4;
  size_t sizeEmptyBlocks(const uint32_t* added);
  void placeEmptyBlocks(uint32_t* added, bool writeHeaders);
  int emptyPartStart(int p) const { return int(int64_t(count) * p / emptyParts); }

  WatchList* lists = nullptr;
  int count = 0;
  int headerCapacity = 0;
  WatchEntry* region = nullptr;
  size_t used = 0;
  size_t regionCapacity = 0;
  size_t holeSlots = 0;
  size_t firstHole = SIZE_MAX;  // the lowest slot of a hole, if any
  int emptyParts = 1;
  size_t emptyPartSlots[mostFillingParts] = {};
  size_t capacityBeforeStaging = 0;
  size_t stagedSlots = 0;
};

}  // namespace cdcl
