// Clauses and the arena that stores them.
//
// A clause is three header words, its literals, and an optional trailing
// word: the activity of a learnt clause, or the literal signature of an
// input clause while the preprocessor runs. Clauses are named by 32-bit word
// offsets into one arena, so watch entries are two words and the arena can
// be compacted by relocating every reference.
#pragma once

#include <cstdint>

#include "engine/Types.h"
#include "engine/Vector.h"

namespace cdcl {

// The values of Clause::state. `queued` is the preprocessor's temporary
// mark for a live clause already in its subsumption queue.
enum ClauseState : uint32_t { clauseLive = 0, clauseDeleted = 1, clauseQueued = 2 };

struct Clause {
  // Header word 1.
  uint32_t state : 2;  // a ClauseState; read and set it through the calls below
  uint32_t isLearnt : 1;
  uint32_t nonSelectorCount : 19;
  uint32_t deletable : 1;
  uint32_t extraWords : 2;  // 1 when the trailing word is present
  uint32_t unusedBits1 : 7;
  // Header word 2.
  uint32_t size : 21;
  uint32_t usedInAnalysis : 1;
  uint32_t relocated : 1;
  uint32_t spareFlag : 1;
  uint32_t promoted : 1;
  uint32_t singleWatched : 1;
  uint32_t unusedBits2 : 6;
  // Header word 3.
  uint32_t lbd : 13;
  uint32_t unusedBits3 : 19;

  static constexpr uint32_t maxStoredLbd = 4096;
  // The size field has 21 bits.
  static constexpr int maxSize = (1 << 21) - 1;

  Literal* literals() { return reinterpret_cast<Literal*>(this + 1); }
  const Literal* literals() const { return reinterpret_cast<const Literal*>(this + 1); }
  Literal& operator[](int i) { return literals()[i]; }
  Literal operator[](int i) const { return literals()[i]; }

  // State tests sit in propagation and watch-cleaning loops: inline, as
  // cheap as reading the field.
  bool isLive() const { return state == clauseLive; }
  bool isDeleted() const { return state == clauseDeleted; }
  void markDeleted() { state = clauseDeleted; }
  bool isQueued() const { return state == clauseQueued; }
  void markQueued() { state = clauseQueued; }
  void clearQueued() { state = clauseLive; }

  bool hasTrailingWord() const { return extraWords == 1; }
  float& activity() { return *reinterpret_cast<float*>(literals() + size); }
  float activity() const { return *reinterpret_cast<const float*>(literals() + size); }
  uint32_t& signature() { return *reinterpret_cast<uint32_t*>(literals() + size); }
  uint32_t signature() const { return *reinterpret_cast<const uint32_t*>(literals() + size); }
  // After relocation the first literal word holds the new reference.
  ClauseRef& forwardReference() { return *reinterpret_cast<ClauseRef*>(literals()); }

  void setLbd(uint32_t value) { lbd = value > maxStoredLbd - 1 ? maxStoredLbd : value; }
  uint32_t words() const { return 3 + size + extraWords; }
  // OR of 1 << (variable mod 32) over the literals.
  uint32_t computeSignature() const;
  // Drops literal i, keeping the order of the others; the trailing word
  // moves down and a signature is recomputed. The word given up becomes a
  // hole (holeWord), which a walk through the arena steps over.
  void removeLiteralAt(int i);
};
static_assert(sizeof(Clause) == 12, "clause header must be three words");

// What a relocated clause carries over beyond what allocation sets: for a
// learnt clause its activity, LBD, selector count and protection, and the
// watch and promotion flags.
void copyKeptFields(const Clause& old, Clause& copy);

// A word left over when a clause shrinks in place. No header word equals it,
// since no clause has state 3.
constexpr uint32_t holeWord = 0xFFFFFFFFu;

class ClauseArena {
 public:
  ClauseArena() = default;
  ClauseArena(const ClauseArena& other);
  ClauseArena& operator=(const ClauseArena&) = delete;
  ~ClauseArena();

  Clause& clause(ClauseRef ref) { return *reinterpret_cast<Clause*>(memory + ref); }
  const Clause& clause(ClauseRef ref) const { return *reinterpret_cast<const Clause*>(memory + ref); }
  Clause& operator[](ClauseRef ref) { return clause(ref); }
  const Clause& operator[](ClauseRef ref) const { return clause(ref); }
  ClauseRef reference(const Clause& c) const {
    return ClauseRef(reinterpret_cast<const uint32_t*>(&c) - memory);
  }

  ClauseRef allocate(const Literal* literals, int count, bool learnt);
  ClauseRef allocate(const Vector<Literal>& literals, bool learnt) {
    return allocate(literals.begin(), literals.size(), learnt);
  }
  void release(ClauseRef ref) { wasted += clause(ref).words(); }
  // Moves the clause into target (once; later calls follow the forward
  // reference) and updates ref. Into a planning target (below) the clause
  // only gets its place.
  void relocate(ClauseRef& ref, ClauseArena& target);

  // Compaction without the old arena and a full copy alive at once
  // (ArenaCompaction.cpp). A planning target takes the relocations as usual,
  // which fixes the order of the clauses, but holds no memory yet;
  // finishCompaction then slides the relocated clauses of source to its
  // front, frees the rest, and only then moves them to their places. The
  // result equals relocating into a plain target that first reserved
  // `reservedWords`.
  void startPlanning(uint32_t reservedWords);
  void finishCompaction(ClauseArena& source);

  // Grows capacity from its current value by the arena rule until it holds
  // at least `needed` words.
  void reserveWords(uint32_t needed);
  // Takes over the memory of other, which is left empty.
  void moveFrom(ClauseArena& other);

  uint32_t* memory = nullptr;
  uint32_t size = 0;
  uint32_t capacity = 0;
  uint32_t wasted = 0;
  bool withSignatures = false;

 private:
  // Writes a fresh header and the literals at ref, as allocate does.
  void initialise(ClauseRef ref, const Literal* literals, int count, bool learnt);
  ClauseRef place(const Clause& old);
  void slideRelocatedClauses();
  void scatterInto(ClauseArena& target) const;
  void restoreFirstWords();

  // Large arenas are filled a stretch of pages at a time (populateAhead);
  // the words below this mark are known to be present.
  static constexpr uint32_t populatedFrom = 1u << 22;     // words (16 MiB)
  static constexpr uint32_t populatedStretch = 1u << 19;  // words (2 MiB)
  void populateAhead(uint32_t needed);
  uint32_t populatedWords = populatedFrom;

  bool planning = false;
  uint32_t plannedReserve = 0;
  // While planning: the first word after the header of each clause placed,
  // in the new order (the forward reference covers it in the old copy).
  Vector<uint32_t> displacedWords;
};

// Ascending literal codes. Equal literals cannot be told apart, so every
// sorting procedure gives the same result. Input clauses are mostly short and
// every one is sorted on arrival: those take an inline insertion sort.
void sortManyLiterals(Literal* literals, int count);
// The shortest ones go through compare-exchange networks without branches:
// on random literals the insertion sort's branches go either way.
inline void orderPair(Literal& a, Literal& b) {
  const Literal low = a < b ? a : b;
  const Literal high = a < b ? b : a;
  a = low;
  b = high;
}
inline void sortLiterals(Literal* literals, int count) {
  if (count > 12) {
    sortManyLiterals(literals, count);
    return;
  }
  if (count <= 4) {
    if (count == 2) {
      orderPair(literals[0], literals[1]);
    } else if (count == 3) {
      Literal a = literals[0], b = literals[1], c = literals[2];
      orderPair(a, b);
      orderPair(b, c);
      orderPair(a, b);
      literals[0] = a;
      literals[1] = b;
      literals[2] = c;
    } else if (count == 4) {
      Literal a = literals[0], b = literals[1], c = literals[2], d = literals[3];
      orderPair(a, b);
      orderPair(c, d);
      orderPair(a, c);
      orderPair(b, d);
      orderPair(b, c);
      literals[0] = a;
      literals[1] = b;
      literals[2] = c;
      literals[3] = d;
    }
    return;
  }
  for (int i = 1; i < count; i++) {
    const Literal l = literals[i];
    int j = i;
    for (; j > 0 && literals[j - 1] > l; j--) literals[j] = literals[j - 1];
    literals[j] = l;
  }
}
inline void sortLiterals(Vector<Literal>& literals) { sortLiterals(literals.begin(), literals.size()); }

}  // namespace cdcl
