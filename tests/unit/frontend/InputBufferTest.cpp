// The shared input reader: integer limits of the 32- and 64-bit readers and
// their errors, which end the process (death tests), and reading across
// the refill boundary.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontend/InputBuffer.h"
#include "frontend/SatSolver.h"
#include "options/ProcessEnd.h"
#include "support/ProcessEndCapture.h"
#include "support/TextStream.h"

namespace {

using tessar::InputBuffer;
using tessar::SatSolver;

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
  // The 32-bit reader skips whitespace inside the block itself: a run of
  // it that reaches the boundary, and a number right after it.
  for (int offset = 1; offset <= 20; offset++) {
    std::string text = "7" + std::string(InputBuffer::blockSize - offset - 1, '\n');
    text += "-2147483648 12";
    StreamFile file(text);
    InputBuffer in(file.stream);
    EXPECT_EQ(in.readInteger(), 7) << offset;
    EXPECT_EQ(in.readInteger(), INT32_MIN) << offset;
    EXPECT_EQ(in.readInteger(), 12) << offset;
    EXPECT_TRUE(in.atEnd()) << offset;
  }
}

TEST(FrontendInputBuffer, NumbersEndAtTheFirstByteThatIsNoDigit) {
  // Every digit count, followed by the bytes next to the digits ('/' and
  // ':'), letters, signs and bytes beyond ASCII; long padding keeps each
  // on the fast path.
  const std::string after[] = {"/", ":", "x", "-", "+", ";", "\x80", "\xb9", "\xff", " "};
  for (int digits = 1; digits <= 10; digits++) {
    std::string number = std::string("1234567890").substr(0, size_t(digits));
    for (const std::string& next : after) {
      for (const char* sign : {"", "-", "+"}) {
        StreamFile file(std::string(sign) + number + next + std::string(20, ' '));
        InputBuffer in(file.stream);
        int64_t expected = std::stoll(number) * (sign[0] == '-' ? -1 : 1);
        EXPECT_EQ(in.readInteger(), expected) << sign << number << next;
        EXPECT_EQ(in.current(), static_cast<unsigned char>(next[0])) << sign << number << next;
      }
    }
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

// Switched to returning, an input error reaches the caller as ProcessEnd
// with the status, after the same message; the half-read solver can be
// destroyed (the sanitizer build checks that nothing leaks).
TEST(FrontendInputErrors, ReturnToTheCallerWhenSwitched) {
  cdcl::setProcessEndReturns(true);
  const char* inputs[] = {"p cnx 1 1\n", "1 2 x 0\n", "p cnf 1 1\n1 2", "1073741825 0\n"};
  const char* messages[] = {"PARSE ERROR! Unexpected char: x\n", "PARSE ERROR! Unexpected char: x\n",
                            "PARSE ERROR! Unexpected char: \xff\n",
                            "PARSE ERROR! Variable number too large: 1073741825 (at most 1073741824)\n"};
  for (int i = 0; i < 4; i++) {
    StreamFile file(inputs[i]);
    auto* solver = new SatSolver();
    const testsupport::CapturedEnd end = testsupport::captureProcessEnd([&] { solver->parse(file.stream); });
    EXPECT_EQ(end.message, messages[i]) << inputs[i];
    EXPECT_EQ(end.status, 3) << inputs[i];
    delete solver;
  }
  cdcl::setProcessEndReturns(false);
}

}  // namespace
