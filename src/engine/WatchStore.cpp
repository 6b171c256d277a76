// The region of a watch family: block placement, growth, holes and their
// compaction.
#include "engine/WatchStore.h"

#include <cstring>

#include "engine/ArenaMemory.h"
#include "engine/ParallelParts.h"

namespace cdcl {

namespace {

constexpr size_t slotBytes = sizeof(WatchEntry);
// An empty region is prepared for filling in parts from this many literals
// on.
constexpr int literalsForParts = 1 << 18;

// Capacities are even and hold at least two entries, as a Vector's do.
int64_t evenCapacity(int64_t entries) { return (entries + 1) & ~int64_t(1); }

}  // namespace

WatchStore::WatchStore(const WatchStore& other) {
  reserveHeaders(other.count);
  count = other.count;
  if (count > 0) std::memcpy(static_cast<void*>(lists), other.lists, size_t(count) * sizeof(WatchList));
  if (other.used > 0) {
    resizeRegion(other.used);
    std::memcpy(static_cast<void*>(region), other.region, other.used * slotBytes);
    used = other.used;
    holeSlots = other.holeSlots;
    firstHole = other.firstHole;
  }
  pointListsAtBlocks();
}

WatchStore::~WatchStore() {
  releaseArenaMemory(region, regionCapacity * slotBytes);
  releaseArenaMemory(lists, size_t(headerCapacity) * sizeof(WatchList));
}

void WatchStore::extendTo(int n) {
  if (n <= count) return;
  if (n > headerCapacity) reserveHeaders(n);
  count = n;
}

// Grows by half at least: the room beyond the headers in use is never
// written, so it costs address space only.
void WatchStore::reserveHeaders(int n) {
  int64_t grown = int64_t(headerCapacity) + (headerCapacity >> 1) + 64;
  if (grown < n) grown = n;
  if (grown > INT32_MAX) grown = INT32_MAX;
  const size_t oldBytes = size_t(headerCapacity) * sizeof(WatchList);
  const size_t newBytes = size_t(grown) * sizeof(WatchList);
  void* table = resizeArenaMemory(lists, oldBytes, newBytes);
  if (table == nullptr) throw OutOfMemoryException();
  lists = static_cast<WatchList*>(table);
  if (!arenaMemoryArrivesZeroed()) std::memset(static_cast<char*>(table) + oldBytes, 0, newBytes - oldBytes);
  headerCapacity = int(grown);
}

int64_t WatchStore::grownCapacity(int64_t cap, int64_t needed) {
  const int64_t step = ((cap >> 1) + 2) & ~int64_t(1);
  const int64_t wanted = (needed - cap + 1) & ~int64_t(1);
  return cap + (wanted > step ? wanted : step);
}

void WatchStore::growList(Literal l, int needed) {
  WatchList& list = lists[l];
  const int64_t grown = grownCapacity(list.cap, needed);
  if (grown > int64_t(INT32_MAX)) throw OutOfMemoryException();
  const int64_t increase = grown - list.cap;
  const uint32_t newCap = uint32_t(grown);

  // The last block grows where it is.
  if (list.cap > 0 && blockOf(list) + 1 + size_t(list.cap) == used) {
    ensureRoom(size_t(increase));
    headerAt(blockOf(list)).capacity = newCap;
    used += size_t(increase);
    list.cap = int32_t(newCap);
    return;
  }
  ensureRoom(1 + size_t(newCap));
  const size_t block = used;
  headerAt(block) = BlockHeader{uint32_t(l), newCap};
  used += 1 + size_t(newCap);
  WatchEntry* const entries = region + block + 1;
  if (list.count > 0) std::memcpy(static_cast<void*>(entries), list.data, size_t(list.count) * slotBytes);
  if (list.cap > 0) makeHole(blockOf(list), 1 + size_t(list.cap));
  list.data = entries;
  list.cap = int32_t(newCap);
}

// The headers of the lists that gain entries are all written in filling.
// Where they fill long runs of pages, those pages are made present in one
// call per run rather than faulted in one by one (and twice over, since a
// first read maps the shared zero page).
void WatchStore::populateHeadersOf(const uint32_t* added) {
  constexpr size_t pageBytes = 4096;
  constexpr size_t minimumRun = 8;  // pages
  size_t runStart = 0;
  size_t runEnd = 0;  // the run is the pages [runStart, runEnd)
  auto populateRun = [&] {
    if (runEnd - runStart >= minimumRun)
      populateArenaMemory(reinterpret_cast<char*>(lists) + runStart * pageBytes, (runEnd - runStart) * pageBytes);
  };
  for (int l = 0; l < count; l++) {
    if (added[l] == 0) continue;
    const size_t page = size_t(l) * sizeof(WatchList) / pageBytes;
    if (page > runEnd) {
      populateRun();
      runStart = page;
    }
    runEnd = page + 1;
  }
  populateRun();
}

bool WatchStore::prepareFilling(uint32_t* added) {
  if (used == 0 && count >= literalsForParts) return prepareEmptyInParts(added);
  populateHeadersOf(added);
  // The blocks of the lists that grow go to the end of the region (all but
  // possibly the last block, which grows in place): at most this many slots.
  size_t growth = 0;
  for (int l = 0; l < count; l++) {
    if (added[l] == 0) continue;
    const int64_t needed = int64_t(lists[l].count) + added[l];
    if (needed > int64_t(INT32_MAX)) throw OutOfMemoryException();
    if (needed > lists[l].cap) growth += 1 + size_t(grownCapacity(lists[l].cap, needed));
  }
  if (used + growth > size_t(UINT32_MAX)) return false;
  // One growth of the region, and its new pages made present in one go: the
  // block headers alone write every one of them.
  ensureRoom(growth);
  populateArenaMemory(region + used, growth * slotBytes);
  for (int l = 0; l < count; l++) {
    if (added[l] == 0) continue;
    reserve(l, lists[l].count + int(added[l]));
    added[l] = uint32_t(size_t(lists[l].data - region) + size_t(lists[l].count));
  }
  return true;
}

// An empty region (the input's first batch) gets its blocks exactly as the
// loop above places them, one after another in literal order, but in parts:
// each part first sizes the blocks of a run of literals, and then, knowing
// where its run starts, places them.
bool WatchStore::prepareEmptyInParts(uint32_t* added) {
  const size_t growth = sizeEmptyBlocks(added);
  if (growth > size_t(UINT32_MAX)) return false;
  ensureRoom(growth);
  populateArenaMemory(region, growth * slotBytes);
  placeEmptyBlocks(added, true);
  return true;
}

size_t WatchStore::sizeEmptyBlocks(const uint32_t* added) {
  populateHeadersOf(added);
  emptyParts = count >= literalsForParts ? partsWorthRunning(mostFillingParts) : 1;
  // Lists too long: by their entries, or by the room they would get.
  bool tooMany[mostFillingParts] = {};
  bool tooLarge[mostFillingParts] = {};
  auto size = [&](int p) {
    size_t slots = 0;
    for (int l = emptyPartStart(p); l < emptyPartStart(p + 1); l++) {
      if (added[l] == 0) continue;
      const int64_t capacity = grownCapacity(0, added[l]);
      if (added[l] > uint32_t(INT32_MAX)) tooMany[p] = true;
      if (capacity > int64_t(INT32_MAX)) tooLarge[p] = true;
      slots += 1 + size_t(capacity);
    }
    emptyPartSlots[p] = slots;
  };
  runParts(emptyParts, size);
  size_t growth = 0;
  bool anyTooLarge = false;
  for (int p = 0; p < emptyParts; p++) {
    if (tooMany[p]) throw OutOfMemoryException();
    anyTooLarge |= tooLarge[p];
    growth += emptyPartSlots[p];
  }
  // As in prepareFilling: slots beyond 32 bits are refused before a list
  // too large for its room is.
  if (growth <= size_t(UINT32_MAX) && anyTooLarge) throw OutOfMemoryException();
  return growth;
}

void WatchStore::placeEmptyBlocks(uint32_t* added, bool writeHeaders) {
  auto place = [&](int p) {
    size_t block = 0;
    for (int q = 0; q < p; q++) block += emptyPartSlots[q];
    for (int l = emptyPartStart(p); l < emptyPartStart(p + 1); l++) {
      if (added[l] == 0) continue;
      const uint32_t capacity = uint32_t(grownCapacity(0, added[l]));
      if (writeHeaders) headerAt(block) = BlockHeader{uint32_t(l), capacity};
      lists[l].data = region + block + 1;
      lists[l].cap = int32_t(capacity);
      added[l] = uint32_t(block + 1);
      block += 1 + size_t(capacity);
    }
  };
  runParts(emptyParts, place);
  size_t growth = 0;
  for (int p = 0; p < emptyParts; p++) growth += emptyPartSlots[p];
  used = growth;
}

WatchEntry* WatchStore::stagingRoom(size_t slots) {
  capacityBeforeStaging = regionCapacity;
  if (regionCapacity < slots) resizeRegion(slots);
  stagedSlots = slots;
  populateArenaMemory(region, slots * slotBytes);
  return region;
}

size_t WatchStore::slotsForStagedFilling(const uint32_t* added) { return sizeEmptyBlocks(added); }

void WatchStore::growForStagedFilling(size_t slots) {
  // The room prepareFilling gives the empty region: the region grows (past
  // the staged entries) as ensureRoom would have grown it from its
  // capacity before staging.
  const size_t before = capacityBeforeStaging;
  size_t wanted = before;
  if (slots > before) {
    wanted = before + before / 2 + 512;
    if (wanted < slots) wanted = slots;
  }
  if (wanted > regionCapacity) resizeRegion(wanted);
  if (slots > stagedSlots) populateArenaMemory(region + stagedSlots, (slots - stagedSlots) * slotBytes);
}

void WatchStore::prepareStagedFilling(uint32_t* added) { placeEmptyBlocks(added, false); }

void WatchStore::finishFilling(const uint32_t* nextSlots) {
  for (int l = 0; l < count; l++)
    if (nextSlots[l] != 0) lists[l].count = int32_t(nextSlots[l] - uint32_t(lists[l].data - region));
}

void WatchStore::resetBlocks(Literal from, Literal to, size_t begin, size_t end) {
  std::memset(static_cast<void*>(region + begin), 0, (end - begin) * slotBytes);
  for (Literal l = from; l < to; l++)
    if (lists[l].cap > 0) headerAt(blockOf(lists[l])) = BlockHeader{uint32_t(l), uint32_t(lists[l].cap)};
}

void WatchStore::discardBeforeExit() {
  discardArenaMemory(region, regionCapacity * slotBytes);
  discardArenaMemory(lists, size_t(headerCapacity) * sizeof(WatchList));
}

void WatchStore::makeHole(size_t slot, size_t slots) {
  headerAt(slot) = BlockHeader{noOwner, uint32_t(slots - 1)};
  holeSlots += slots;
  if (slot < firstHole) firstHole = slot;
}

void WatchStore::trimList(Literal l, int spare) {
  WatchList& list = lists[l];
  const int64_t kept = evenCapacity(int64_t(list.count) + (spare > 2 ? spare : 2));
  if (list.cap <= kept) return;
  const size_t block = blockOf(list);
  const size_t freed = size_t(list.cap - kept);
  if (block + 1 + size_t(list.cap) == used)
    used -= freed;
  else
    makeHole(block + 1 + size_t(kept), freed);
  headerAt(block).capacity = uint32_t(kept);
  list.cap = int32_t(kept);
}

void WatchStore::releaseList(Literal l) {
  WatchList& list = lists[l];
  // A list without a block is left unwritten: its header may lie in a page
  // that was never touched (see ListTable).
  if (list.cap == 0) return;
  const size_t block = blockOf(list);
  if (block + 1 + size_t(list.cap) == used)
    used = block;
  else
    makeHole(block, 1 + size_t(list.cap));
  list.data = nullptr;
  list.count = 0;
  list.cap = 0;
}

// The blocks below `start` stay where they are; start lies on a block
// boundary (a hole's or 0).
void WatchStore::compactFrom(size_t start, uint32_t slack) {
  if (start > used) start = used;
  size_t to = start;
  for (size_t from = start; from < used;) {
    const BlockHeader block = headerAt(from);
    const size_t next = from + 1 + size_t(block.capacity);
    if (block.owner != noOwner) {
      WatchList& list = lists[block.owner];
      uint32_t capacity = block.capacity;
      if (capacity > slack * uint32_t(list.count) + 16)
        capacity = uint32_t(evenCapacity(list.count + list.count / 4 + 4));
      if (to != from)
        std::memmove(static_cast<void*>(region + to + 1), region + from + 1, size_t(list.count) * slotBytes);
      headerAt(to) = BlockHeader{block.owner, capacity};
      list.data = region + to + 1;
      list.cap = int32_t(capacity);
      to += 1 + size_t(capacity);
    }
    from = next;
  }
  used = to;
  holeSlots = 0;
  firstHole = SIZE_MAX;
  // Room for growth stays; what lies far beyond goes back.
  const size_t kept = used + used / 4 + 512;
  if (regionCapacity > kept + kept / 2) resizeRegion(kept);
}

void WatchStore::ensureRoom(size_t slots) {
  if (used + slots <= regionCapacity) return;
  size_t grown = regionCapacity + regionCapacity / 2 + 512;
  if (grown < used + slots) grown = used + slots;
  resizeRegion(grown);
}

void WatchStore::resizeRegion(size_t slots) {
  WatchEntry* const before = region;
  void* moved = resizeArenaMemory(region, regionCapacity * slotBytes, slots * slotBytes);
  if (moved == nullptr) {
    if (slots < regionCapacity) return;  // a failed shrink keeps the larger region
    throw OutOfMemoryException();
  }
  region = static_cast<WatchEntry*>(moved);
  regionCapacity = slots;
  if (region != before) pointListsAtBlocks();
}

// Walks the blocks rather than the lists: only the lists that hold a block
// are touched, however many literals there are.
void WatchStore::pointListsAtBlocks() {
  for (size_t slot = 0; slot < used;) {
    const BlockHeader block = headerAt(slot);
    if (block.owner != noOwner) lists[block.owner].data = region + slot + 1;
    slot += 1 + size_t(block.capacity);
  }
}

}  // namespace cdcl
