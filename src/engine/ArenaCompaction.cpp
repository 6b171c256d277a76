// Compaction of the clause arena with a low peak of memory.
//
// Relocating straight into a fresh arena keeps the old arena and the whole
// copy alive together. Here the relocation into a planning target only fixes
// each clause's new place (in the order the references are visited, which
// keeps clauses watched together close together). The clauses that got a
// place then slide to the front of the old arena in address order, the rest
// of it goes back to the system, and only then is the new arena filled. The
// peak is the larger of the old arena and twice what survives.
//
// A relocated clause keeps its forward reference in the first word after its
// header; that word itself waits in displacedWords until the copies are in
// place.
#include <cstring>

#include "engine/ArenaMemory.h"
#include "engine/Clause.h"

namespace cdcl {

void ClauseArena::startPlanning(uint32_t reservedWords) {
  planning = true;
  plannedReserve = reservedWords;
}

ClauseRef ClauseArena::place(const Clause& old) {
  const uint32_t words = 3 + old.size + ((old.isLearnt || withSignatures) ? 1 : 0);
  const uint32_t newSize = size + words;
  if (newSize < size) throw OutOfMemoryException();  // 32-bit wrap
  const ClauseRef ref = size;
  size = newSize;
  displacedWords.push(*reinterpret_cast<const uint32_t*>(old.literals()));
  return ref;
}

void ClauseArena::finishCompaction(ClauseArena& source) {
  source.slideRelocatedClauses();

  // Capacity as a plain target would have reached: the reserve first, then
  // growth by the arena rule.
  const uint32_t planned = size;
  planning = false;
  size = 0;
  reserveWords(plannedReserve);
  reserveWords(planned);
  size = planned;

  source.scatterInto(*this);
  restoreFirstWords();
  displacedWords.clear(true);
}

void ClauseArena::slideRelocatedClauses() {
  uint32_t from = 0;
  uint32_t to = 0;
  while (from < size) {
    if (memory[from] == holeWord) {
      from++;
      continue;
    }
    const uint32_t words = clause(from).words();
    if (clause(from).relocated) {
      if (to != from) std::memmove(memory + to, memory + from, size_t(words) * sizeof(uint32_t));
      to += words;
    }
    from += words;
  }
  size = to;
  // Shrinking never fails in practice; if it does the arena keeps its room.
  const uint32_t kept = to > 0 ? to : 1;
  void* region = resizeArenaMemory(memory, size_t(capacity) * sizeof(uint32_t), size_t(kept) * sizeof(uint32_t));
  if (region != nullptr) {
    memory = static_cast<uint32_t*>(region);
    capacity = kept;
    if (populatedWords > capacity) populatedWords = capacity > populatedFrom ? capacity : populatedFrom;
  }
}

void ClauseArena::scatterInto(ClauseArena& target) const {
  for (uint32_t at = 0; at < size; at += clause(at).words()) {
    const Clause& old = clause(at);
    const ClauseRef moved = *reinterpret_cast<const ClauseRef*>(old.literals());
    target.initialise(moved, old.literals(), int(old.size), old.isLearnt);
    copyKeptFields(old, target.clause(moved));
  }
}

void ClauseArena::restoreFirstWords() {
  int k = 0;
  for (uint32_t at = 0; at < size; at += clause(at).words()) {
    Clause& c = clause(at);
    *reinterpret_cast<uint32_t*>(c.literals()) = displacedWords[k++];
    if (!c.isLearnt && c.hasTrailingWord()) c.signature() = c.computeSignature();
  }
}

}  // namespace cdcl
