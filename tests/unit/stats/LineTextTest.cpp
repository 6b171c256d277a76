// The line builder of the statistics: it formats numbers by hand (the
// interrupt summary may not use stdio), so its rounding, signs, alignment
// and overflow handling are checked against the obvious texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "stats/LineText.h"

namespace tessar {
namespace {

std::string textOf(const LineText& line) { return std::string(line.data(), line.size()); }

TEST(StatsLineText, FixedPointNumbers) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {0, 3, "0.000"},
      {1.25, 1, "1.3"},
      {0.0004, 3, "0.000"},
      {2.9996, 3, "3.000"},
      {-1.5, 2, "-1.50"},
      {-0.0001, 2, "0.00"},
      {1234567.891, 0, "1234568"},
      {0.123456789, 9, "0.123457"},  // at most six places
      {1e300, 2, "-"},
      {0.0 / 0.0, 2, "-"},
  };
  for (const Case& c : cases) {
    LineText line;
    line.fixed(c.value, c.decimals);
    EXPECT_EQ(textOf(line), c.expected) << c.value;
  }
}

TEST(StatsLineText, IntegersAndAlignment) {
  LineText line;
  line.text("c")
      .alignRight(6)
      .integer(-42)
      .alignRight(3)
      .unsignedInteger(12345)
      .text(" ")
      .integer(INT64_MIN)
      .text(" ")
      .unsignedInteger(UINT64_MAX)
      .lineEnd();
  EXPECT_EQ(textOf(line), "c   -4212345 -9223372036854775808 18446744073709551615\n");
}

TEST(StatsLineText, LongTextIsCutAtTheBuffer) {
  LineText line;
  const std::string chunk(300, 'x');
  for (int i = 0; i < 5; i++) line.text(chunk.c_str());
  EXPECT_EQ(line.size(), 1024u);
  EXPECT_EQ(textOf(line), std::string(1024, 'x'));
}

}  // namespace
}  // namespace tessar
