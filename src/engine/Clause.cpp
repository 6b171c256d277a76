// Clause arena: allocation at the end of the used region, lazy release
// (words are only counted as wasted) and relocation into a fresh arena
// during compaction, with a forward reference left in the old copy.
#include "engine/Clause.h"

#include <algorithm>
#include <cstring>

#include "engine/ArenaMemory.h"

namespace cdcl {

namespace {

// Width limits of the header fields.
constexpr uint32_t maxClauseSize = (1u << 21) - 1;
constexpr uint32_t maxNonSelectorCount = (1u << 19) - 1;

}  // namespace

void copyKeptFields(const Clause& old, Clause& copy) {
  if (old.isLearnt) {
    copy.activity() = old.activity();
    copy.lbd = old.lbd;
    copy.nonSelectorCount = old.nonSelectorCount;
    copy.deletable = old.deletable;
  }
  copy.singleWatched = old.singleWatched;
  copy.promoted = old.promoted;
}

uint32_t Clause::computeSignature() const {
  uint32_t signature = 0;
  const Literal* lits = literals();
  for (uint32_t i = 0; i < size; i++) signature |= 1u << (uint32_t(variableOf(lits[i])) & 31);
  return signature;
}

void Clause::removeLiteralAt(int i) {
  Literal* lits = literals();
  // The trailing word moves down together with the literals after i.
  int last = int(size) + int(extraWords);
  for (int k = i; k + 1 < last; k++) lits[k] = lits[k + 1];
  reinterpret_cast<uint32_t*>(lits)[last - 1] = holeWord;
  size--;
  if (hasTrailingWord() && !isLearnt) signature() = computeSignature();
}

ClauseArena::ClauseArena(const ClauseArena& other)
    : size(other.size), capacity(0), wasted(other.wasted), withSignatures(other.withSignatures) {
  if (other.capacity > 0) {
    memory = static_cast<uint32_t*>(reserveArenaMemory(size_t(other.capacity) * sizeof(uint32_t)));
    if (memory == nullptr) throw OutOfMemoryException();
    capacity = other.capacity;
    if (size > 0) std::memcpy(memory, other.memory, size_t(size) * sizeof(uint32_t));
  }
}

ClauseArena::~ClauseArena() { releaseArenaMemory(memory, size_t(capacity) * sizeof(uint32_t)); }

void ClauseArena::reserveWords(uint32_t needed) {
  if (capacity >= needed) return;
  uint32_t grown = capacity;
  while (grown < needed) {
    uint32_t step = ((grown >> 1) + (grown >> 3) + 2) & ~1u;
    uint32_t next = grown + step;
    if (next <= grown) throw OutOfMemoryException();  // 32-bit wrap
    grown = next;
  }
  void* region = resizeArenaMemory(memory, size_t(capacity) * sizeof(uint32_t), size_t(grown) * sizeof(uint32_t));
  if (region == nullptr) throw OutOfMemoryException();
  memory = static_cast<uint32_t*>(region);
  capacity = grown;
}

void ClauseArena::moveFrom(ClauseArena& other) {
  releaseArenaMemory(memory, size_t(capacity) * sizeof(uint32_t));
  memory = other.memory;
  populatedWords = other.populatedWords;
  size = other.size;
  capacity = other.capacity;
  wasted = other.wasted;
  withSignatures = other.withSignatures;
  other.memory = nullptr;
  other.populatedWords = populatedFrom;
  other.size = 0;
  other.capacity = 0;
  other.wasted = 0;
}

ClauseRef ClauseArena::allocate(const Literal* literals, int count, bool learnt) {
  if (count < 0 || uint32_t(count) > maxClauseSize) throw OutOfMemoryException();
  bool trailing = learnt || withSignatures;
  uint32_t words = 3 + uint32_t(count) + (trailing ? 1 : 0);
  uint32_t newSize = size + words;
  if (newSize < size) throw OutOfMemoryException();  // 32-bit wrap
  if (newSize > capacity) reserveWords(newSize);
  if (newSize > populatedWords) populateAhead(newSize);

  ClauseRef ref = size;
  size = newSize;
  initialise(ref, literals, count, learnt);
  return ref;
}

// An arena filled clause after clause (an input being read) would take its
// pages one fault at a time; the next stretch is made present in one call.
// Small arenas are left alone, so the stretch never adds much to a peak.
void ClauseArena::populateAhead(uint32_t needed) {
  const uint32_t from = populatedWords > size ? populatedWords : size;
  const uint64_t end = std::min(uint64_t(needed) + populatedStretch, uint64_t(capacity));
  if (end > from) populateArenaMemory(memory + from, size_t(end - from) * sizeof(uint32_t));
  populatedWords = uint32_t(end);
}

void ClauseArena::initialise(ClauseRef ref, const Literal* literals, int count, bool learnt) {
  bool trailing = learnt || withSignatures;
  Clause& c = clause(ref);
  c.state = clauseLive;
  c.isLearnt = learnt ? 1 : 0;
  c.nonSelectorCount = uint32_t(count) > maxNonSelectorCount ? maxNonSelectorCount : uint32_t(count);
  c.deletable = 1;
  c.extraWords = trailing ? 1 : 0;
  c.unusedBits1 = 0;
  c.size = uint32_t(count);
  c.usedInAnalysis = 0;
  c.relocated = 0;
  c.spareFlag = 0;
  c.promoted = 0;
  c.singleWatched = 0;
  c.unusedBits2 = 0;
  c.lbd = 0;
  c.unusedBits3 = 0;
  Literal* const stored = c.literals();
  if (learnt || !trailing) {
    if (count > 0) std::memcpy(stored, literals, size_t(count) * sizeof(Literal));
    if (learnt) c.activity() = 0.0f;
    return;
  }
  // An input clause with its signature: both in one pass over the literals
  // (most input clauses are short, and a call to copy them costs more).
  uint32_t signature = 0;
  for (int i = 0; i < count; i++) {
    stored[i] = literals[i];
    signature |= 1u << (uint32_t(variableOf(literals[i])) & 31);
  }
  c.signature() = signature;
}

void ClauseArena::relocate(ClauseRef& ref, ClauseArena& target) {
  Clause& old = clause(ref);
  if (old.relocated) {
    ref = old.forwardReference();
    return;
  }
  ClauseRef moved;
  if (target.planning) {
    moved = target.place(old);
  } else {
    // The target allocates the trailing word for learnt clauses and, when it
    // keeps signatures, computes the signature of an input clause itself.
    moved = target.allocate(old.literals(), int(old.size), old.isLearnt);
    copyKeptFields(old, target.clause(moved));
  }
  old.relocated = 1;
  old.forwardReference() = moved;
  ref = moved;
}

void sortManyLiterals(Literal* literals, int count) { std::sort(literals, literals + count); }

}  // namespace cdcl
