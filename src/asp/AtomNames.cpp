/*
 * Maps variables to names through chains of entry indices that start in hash buckets, with all
 * names packed into one character buffer. Insertion grows the bucket array before linking the new
 * entry, and lookup walks one chain from its newest entry.
 */
#include "asp/AtomNames.h"

#include <cstring>

namespace tessar {

namespace {

// Bucket counts, each a prime about twice the one before.
const size_t bucketPrimes[] = {31,      73,      151,     313,      643,      1291,     2593,
                               5233,    10501,   21013,   42073,    84181,    168451,   337219,
                               674701,  1349473, 2699299, 5398891,  10798093, 21596719, 43193641,
                               86387383, 172775299, 345550609, 691101253};

}  // namespace

void AtomNameTable::insert(cdcl::Variable v, const char* name, size_t length) {
  if (buckets.empty()) {
    rebuild(bucketPrimes[0]);
  } else if (entries.size() >= buckets.size()) {
    // The 32nd insertion finds 31 entries in 31 buckets and moves to 73; beyond the last prime no
    // rebuild happens and chains simply lengthen.
    for (size_t prime : bucketPrimes) {
      if (prime > buckets.size()) {
        rebuild(prime);
        break;
      }
    }
  }
  const size_t offset = text.size();
  text.insert(text.end(), name, name + length);
  text.push_back('\0');
  // Taken after any rebuild, because the bucket depends on the current bucket count.
  const size_t bucket = bucketOf(v);
  entries.push_back(Entry{v, buckets[bucket], offset});
  buckets[bucket] = int32_t(entries.size() - 1);
}

// The result points into text, so a later insert may invalidate it.
const char* AtomNameTable::find(cdcl::Variable v) const {
  // Without buckets, bucketOf would take a remainder by zero.
  if (buckets.empty()) return nullptr;
  for (int32_t e = buckets[bucketOf(v)]; e >= 0; e = entries[size_t(e)].next)
    if (entries[size_t(e)].variable == v) return text.data() + entries[size_t(e)].nameOffset;
  return nullptr;
}

void AtomNameTable::rebuild(size_t newBucketCount) {
  buckets.assign(newBucketCount, -1);
  // Relinking in insertion order keeps the newest entry first in each chain.
  for (size_t e = 0; e < entries.size(); e++) {
    const size_t bucket = bucketOf(entries[e].variable);
    entries[e].next = buckets[bucket];
    buckets[bucket] = int32_t(e);
  }
}

}  // namespace tessar
