// The symbol table of a ground program: names of atom variables, in a hash
// table with separate chaining. A variable named twice keeps both entries;
// lookups give the one inserted last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Types.h"

namespace tessar {

class AtomNameTable {
 public:
  void insert(cdcl::Variable v, const char* name, size_t length);
  // The name inserted last for v, or nullptr.
  const char* find(cdcl::Variable v) const;
  int32_t size() const { return int32_t(entries.size()); }
  int32_t bucketCount() const { return int32_t(buckets.size()); }
  // The variable of every entry, in insertion order (repeats included).
  cdcl::Variable variableAt(int32_t entry) const { return entries[size_t(entry)].variable; }

 private:
  struct Entry {
    cdcl::Variable variable;
    int32_t next;         // next entry of the same bucket, -1 at the end
    size_t nameOffset;    // into `text`, zero-terminated
  };

  void rebuild(size_t newBucketCount);
  size_t bucketOf(cdcl::Variable v) const { return size_t(uint32_t(v)) % buckets.size(); }

  std::vector<int32_t> buckets;  // first entry of each chain, newest first
  std::vector<Entry> entries;
  std::vector<char> text;
};

}  // namespace tessar
