// A null handle, which init gives out when memory runs out, is taken by
// every entry point of both interfaces: the calls that answer give the
// documented failure value, the others do nothing, and no callback handed
// over on it is ever called.
#include <gtest/gtest.h>

#include <cstdint>

#include "tessar/ipamir.h"
#include "tessar/ipasir.h"

namespace {

int callbackCalls = 0;

int countTerminate(void*) {
  ++callbackCalls;
  return 1;
}

void countLearnt(void*, int32_t*) { ++callbackCalls; }

TEST(LibraryNullHandle, IpasirEveryEntryPoint) {
  callbackCalls = 0;
  void* none = nullptr;
  ipasir_set_terminate(none, &callbackCalls, countTerminate);
  ipasir_set_learn(none, &callbackCalls, 10, countLearnt);
  ipasir_add(none, 1);
  ipasir_add(none, -2);
  ipasir_add(none, 0);
  ipasir_assume(none, 2);
  EXPECT_EQ(ipasir_solve(none), 0);
  EXPECT_EQ(ipasir_val(none, 1), 0);
  EXPECT_EQ(ipasir_val(none, -2), 0);
  EXPECT_EQ(ipasir_failed(none, 2), 0);
  ipasir_set_terminate(none, nullptr, nullptr);
  ipasir_set_learn(none, nullptr, 0, nullptr);
  ipasir_release(none);
  EXPECT_EQ(callbackCalls, 0);
}

TEST(LibraryNullHandle, IpamirEveryEntryPoint) {
  callbackCalls = 0;
  void* none = nullptr;
  ipamir_set_terminate(none, &callbackCalls, countTerminate);
  ipamir_add_hard(none, 1);
  ipamir_add_hard(none, 2);
  ipamir_add_hard(none, 0);
  ipamir_add_soft_lit(none, 1, 3);
  ipamir_assume(none, -2);
  EXPECT_EQ(ipamir_solve(none), 40);
  EXPECT_EQ(ipamir_val_obj(none), 0u);
  EXPECT_EQ(ipamir_val_lit(none, 1), 0);
  EXPECT_EQ(ipamir_val_lit(none, -2), 0);
  ipamir_set_terminate(none, nullptr, nullptr);
  ipamir_release(none);
  EXPECT_EQ(callbackCalls, 0);
}

}  // namespace
