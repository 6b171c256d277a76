// The table of lists behind occurrence lists: what the lists hold and its
// order survive every move of the table.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ListTable.h"

namespace {

using namespace cdcl;

// Entry k of list i in the tests below.
int entry(int i, int k) { return i * 1000 + k; }

TEST(EngineListTable, ListsKeepTheirEntriesWhileTheTableGrows) {
  ListTable<int> table;
  EXPECT_EQ(table.size(), 0);
  // Grown one list at a time, as variables are created, with entries added
  // in between, so that the table moves while its lists hold storage.
  for (int i = 0; i < 5000; i++) {
    table.growTo(i + 1);
    EXPECT_TRUE(table[i].empty());
    EXPECT_EQ(table[i].capacity(), 0);
    for (int k = 0; k < i % 7; k++) table[i].push(entry(i, k));
    if (i % 3 == 0 && i > 0) table[i - 1].push(entry(i - 1, 99));
  }
  table.growTo(20000);  // a jump, as for a declared variable count
  table.growTo(100);    // never shrinks
  ASSERT_EQ(table.size(), 20000);
  for (int i = 0; i < 5000; i++) {
    std::vector<int> expected;
    for (int k = 0; k < i % 7; k++) expected.push_back(entry(i, k));
    if ((i + 1) % 3 == 0) expected.push_back(entry(i, 99));
    ASSERT_EQ(std::vector<int>(table[i].begin(), table[i].end()), expected) << "list " << i;
  }
  for (int i = 5000; i < 20000; i++) ASSERT_TRUE(table[i].empty()) << "list " << i;
  int counted = 0;
  for (const Vector<int>& list : table) counted += list.size();
  EXPECT_GT(counted, 5000 * 2);
}

TEST(EngineListTable, CopiesAreDeepAndReleaseEmptiesTheTable) {
  ListTable<int> table;
  table.growTo(300);
  for (int i = 0; i < 300; i += 2)
    for (int k = 0; k < 5; k++) table[i].push(entry(i, k));
  ListTable<int> copy(table);
  ASSERT_EQ(copy.size(), 300);
  copy[0][0] = -1;
  copy[2].push(7);
  copy[1].push(8);
  EXPECT_EQ(table[0][0], entry(0, 0));
  EXPECT_EQ(table[2].size(), 5);
  EXPECT_TRUE(table[1].empty());
  for (int i = 4; i < 300; i++)
    ASSERT_EQ(std::vector<int>(copy[i].begin(), copy[i].end()), std::vector<int>(table[i].begin(), table[i].end()));
  table.release();
  EXPECT_EQ(table.size(), 0);
  table.growTo(3);  // usable again
  EXPECT_TRUE(table[2].empty());
  EXPECT_EQ(copy[4][4], entry(4, 4));
}

}  // namespace
