// Parts run side by side run each exactly once, on threads where they can
// start and on the calling thread where they cannot; populating a large
// region in parts keeps what its pages already hold and leaves the rest
// zero, and discarding one in parts leaves zeroed memory that can be used.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/ArenaMemory.h"
#include "engine/ParallelParts.h"

namespace {

using namespace cdcl;

// Restores thread starts however a test ends.
struct RefusedThreads {
  explicit RefusedThreads(bool refuse) { refusePartThreadsForTesting(refuse); }
  ~RefusedThreads() { refusePartThreadsForTesting(false); }
};

TEST(EngineParallelParts, EachPartRunsOnceWithAndWithoutThreads) {
  for (bool refuse : {false, true}) {
    for (int parts : {0, 1, 2, 3, 7}) {
      SCOPED_TRACE(testing::Message() << parts << " parts, threads refused: " << refuse);
      RefusedThreads refused(refuse);
      std::vector<std::atomic<int>> runs(size_t(parts > 0 ? parts : 1));
      std::vector<std::thread::id> ranOn(runs.size());
      auto part = [&](int i) {
        runs[size_t(i)]++;
        ranOn[size_t(i)] = std::this_thread::get_id();
      };
      runParts(parts, part);
      for (int i = 0; i < parts; i++) EXPECT_EQ(runs[size_t(i)].load(), 1) << "part " << i;
      if (parts == 0) {
        EXPECT_EQ(runs[0].load(), 0);
      } else {
        EXPECT_EQ(ranOn[0], std::this_thread::get_id()) << "part 0 runs on the caller";
      }
      if (refuse) {
        for (int i = 0; i < parts; i++) EXPECT_EQ(ranOn[size_t(i)], std::this_thread::get_id());
      }
    }
  }
}

TEST(EngineParallelParts, PartsWorthRunningStayWithinTheLimit) {
  EXPECT_EQ(partsWorthRunning(1), 1);
  EXPECT_EQ(partsWorthRunning(0), 1);
  EXPECT_GE(partsWorthRunning(4), 1);
  EXPECT_LE(partsWorthRunning(4), 4);
}

// A region large enough to be populated in parts, with every third page
// written first and a range that starts and ends inside a page.
TEST(EngineParallelParts, PopulatingInPartsKeepsContents) {
  constexpr size_t pageBytes = 4096;
  constexpr size_t bytes = size_t(48) << 20;
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(testing::Message() << "threads refused: " << refuse);
    RefusedThreads refused(refuse);
    unsigned char* region = static_cast<unsigned char*>(reserveArenaMemory(bytes));
    ASSERT_NE(region, nullptr);
    if (!arenaMemoryArrivesZeroed()) std::memset(region, 0, bytes);
    for (size_t page = 0; page < bytes / pageBytes; page += 3)
      std::memset(region + page * pageBytes + 100, int(1 + page % 200), 64);
    populateArenaMemory(region + 13, bytes - 20);
    size_t wrong = 0;
    for (size_t page = 0; page < bytes / pageBytes; page++) {
      const unsigned char expected = page % 3 == 0 ? static_cast<unsigned char>(1 + page % 200) : 0;
      const unsigned char* at = region + page * pageBytes;
      if (at[99] != 0 || at[100] != expected || at[163] != expected || at[164] != 0) wrong++;
    }
    EXPECT_EQ(wrong, 0u);
    releaseArenaMemory(region, bytes);
  }
}

// Discarding gives the pages back where they come from the system: they
// read as zeros and can be written again. On the general heap it changes
// nothing.
TEST(EngineParallelParts, DiscardingInPartsLeavesZeroedWritableMemory) {
  constexpr size_t bytes = size_t(40) << 20;
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(testing::Message() << "threads refused: " << refuse);
    RefusedThreads refused(refuse);
    unsigned char* region = static_cast<unsigned char*>(reserveArenaMemory(bytes));
    ASSERT_NE(region, nullptr);
    std::memset(region, 0x5A, bytes);
    discardArenaMemory(region, bytes);
    const unsigned char expected = arenaMemoryArrivesZeroed() ? 0 : 0x5A;
    size_t wrong = 0;
    for (size_t i = 0; i < bytes; i += 512) wrong += region[i] != expected;
    EXPECT_EQ(wrong, 0u);
    std::memset(region, 0x33, bytes);
    EXPECT_EQ(region[bytes / 2], 0x33);
    releaseArenaMemory(region, bytes);
  }
}

}  // namespace
