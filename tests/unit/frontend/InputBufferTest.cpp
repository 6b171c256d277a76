// The shared input reader: integer limits of the 32- and 64-bit readers and
// their errors, which end the process (death tests), and reading across
// the refill boundary.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontend/InputBuffer.h"
#include "support/TextStream.h"

namespace {

using tessar::InputBuffer;

using StreamFile = testsupport::TextStream;

TEST(FrontendInputBuffer, ReadsSignedIntegersAtTheLimits) {
  StreamFile file(" 0 +5 -7\n2147483647 -2147483648\t\n 9223372036854775807 -9223372036854775808 42");
  InputBuffer in(file.stream);
  EXPECT_EQ(in.readInteger(), 0);
  EXPECT_EQ(in.readInteger(), 5);
  EXPECT_EQ(in.readInteger(), -7);
  EXPECT_EQ(in.readInteger(), INT32_MAX);
  EXPECT_EQ(in.readInteger(), INT32_MIN);
  EXPECT_EQ(in.readInteger64(), INT64_MAX);
  EXPECT_EQ(in.readInteger64(), INT64_MIN);
  EXPECT_EQ(in.readInteger(), 42);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(in.current(), -1);
}

TEST(FrontendInputBuffer, NumbersSplitByTheRefillAreWhole) {
  // Each number in turn straddles the 1 MiB boundary at every offset.
  for (int offset = 1; offset <= 20; offset++) {
    std::string text(InputBuffer::blockSize - offset, ' ');
    text += "-9223372036854775807 2147483647 ";
    StreamFile file(text);
    InputBuffer in(file.stream);
    EXPECT_EQ(in.readInteger64(), -INT64_MAX) << offset;
    EXPECT_EQ(in.readInteger(), INT32_MAX) << offset;
  }
}

TEST(FrontendInputBuffer, SkipLineStopsAfterTheLineEnd) {
  StreamFile file("c comment 12\n7");
  InputBuffer in(file.stream);
  in.skipLine();
  EXPECT_EQ(in.current(), '7');
  in.skipLine();
  EXPECT_TRUE(in.atEnd());
}

TEST(FrontendInputBuffer, NullStreamIsEmpty) {
  InputBuffer in(nullptr);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(in.current(), -1);
}

void readAll32(const char* text) {
  StreamFile file(text);
  InputBuffer in(file.stream);
  for (;;) in.readInteger();
}

void readAll64(const char* text) {
  StreamFile file(text);
  InputBuffer in(file.stream);
  for (;;) in.readInteger64();
}

TEST(FrontendInputBufferDeathTest, OutOfRangeAndMalformedNumbersEndWithStatus3) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(readAll32("1 2147483648"), testing::ExitedWithCode(3),
              "PARSE ERROR! Number does not fit in 32 bits: 2147483648\n");
  EXPECT_EXIT(readAll32("-2147483649"), testing::ExitedWithCode(3),
              "PARSE ERROR! Number does not fit in 32 bits: -2147483649\n");
  EXPECT_EXIT(readAll64("9223372036854775808"), testing::ExitedWithCode(3),
              "PARSE ERROR! Number does not fit in 64 bits: 9223372036854775808\n");
  EXPECT_EXIT(readAll64("-9223372036854775809"), testing::ExitedWithCode(3),
              "PARSE ERROR! Number does not fit in 64 bits: -9223372036854775809\n");
  EXPECT_EXIT(readAll64("99999999999999999999999"), testing::ExitedWithCode(3),
              "PARSE ERROR! Number does not fit in 64 bits: 99999999999999999999999\n");
  EXPECT_EXIT(readAll32("- 5"), testing::ExitedWithCode(3), "PARSE ERROR! Unexpected char:  \n");
  EXPECT_EXIT(readAll32("12 x"), testing::ExitedWithCode(3), "PARSE ERROR! Unexpected char: x\n");
  EXPECT_EXIT(readAll32("12 "), testing::ExitedWithCode(3), "PARSE ERROR! Unexpected char: \xff\n");
}

}  // namespace
