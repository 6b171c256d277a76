// Reading ahead in blocks: the reader sees exactly the bytes of the stream,
// across every block boundary, and the numbers found ahead are those it
// would read itself, from wherever it starts reading one; a failed read at exactly the point where
// reading the stream itself would fail; an end mid-stream (a parse error,
// switched to returning) stops the thread cleanly.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frontend/InputBuffer.h"
#include "frontend/SatSolver.h"
#include "options/ProcessEnd.h"
#include "support/ProcessEndCapture.h"
#include "support/TextStream.h"

namespace {

using tessar::InputBuffer;
using testsupport::CapturedEnd;
using testsupport::captureProcessEnd;
using testsupport::TextStream;

// Clause lines and comment lines with numbers of every length and sign.
std::string randomText(unsigned seed, int lines) {
  std::mt19937 random(seed);
  std::string text;
  for (int i = 0; i < lines; i++) {
    if (random() % 10 == 0) {
      text += "c comment " + std::to_string(random()) + "\n";
      continue;
    }
    for (int k = random() % 6; k >= 0; k--) {
      int64_t magnitude = int64_t(random() >> (random() % 32));
      text += (random() % 2 != 0 ? "-" : "") + std::string(random() % 8 == 0 ? "00" : "") + std::to_string(magnitude) +
              std::string(1 + random() % 3, random() % 4 == 0 ? '\t' : ' ');
    }
    text += "0\n";
  }
  return text;
}

std::string gzipped(const std::string& text) {
  uLongf size = compressBound(uLong(text.size())) + 32;
  std::string packed(size, '\0');
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(&packed[0]);
  z.avail_out = uInt(size);
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  packed.resize(z.total_out);
  deflateEnd(&z);
  return packed;
}

// Collects the bytes into `seen` as they come, so that they stand when the
// end of the process is thrown.
void readAll(InputBuffer& in, std::string& seen) {
  for (int c = in.current(); c >= 0; c = in.current()) {
    seen += char(c);
    in.advance();
  }
}

std::string bytesOf(InputBuffer& in) {
  std::string seen;
  readAll(in, seen);
  return seen;
}

const int32_t blockSizes[] = {1, 2, 3, 7, 64, 4093};

TEST(FrontendReadAhead, TheReaderSeesExactlyTheBytesOfTheStream) {
  const std::string text = randomText(1, 800);
  for (bool packed : {false, true}) {
    for (int32_t block : blockSizes) {
      TextStream file(packed ? gzipped(text) : text);
      InputBuffer in(file.stream, block);
      EXPECT_EQ(bytesOf(in), text) << block << (packed ? " gzip" : "");
      EXPECT_TRUE(in.atEnd());
      in.advance();  // reading on at the end stays at the end
      EXPECT_EQ(in.current(), -1);
    }
  }
}

TEST(FrontendReadAhead, NumbersReadAlikeAtEveryBlockSize) {
  const std::string text = randomText(2, 800);
  // The numbers as the standard library reads them, line by line.
  std::vector<int64_t> expected;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (text[start] != 'c') {
      size_t used = 0;
      for (std::string rest = text.substr(start, end - start); !rest.empty(); rest = rest.substr(used)) {
        expected.push_back(std::stoll(rest, &used));
        while (used < rest.size() && (rest[used] == ' ' || rest[used] == '\t')) used++;
      }
    }
    start = end + 1;
  }
  ASSERT_GT(expected.size(), 2000u);
  for (int32_t block : blockSizes) {
    TextStream file(block % 2 == 0 ? gzipped(text) : text);
    InputBuffer in(file.stream, block);
    size_t k = 0;
    for (in.skipWhitespace(); !in.atEnd() && k < expected.size(); in.skipWhitespace()) {
      if (in.current() == 'c') {
        in.skipLine();
        continue;
      }
      // The 32-bit reader where the value fits, so that both paths run.
      int64_t value = expected[k] >= INT32_MIN && expected[k] <= INT32_MAX ? in.readInteger() : in.readInteger64();
      ASSERT_EQ(value, expected[k]) << "number " << k << ", block " << block;
      k++;
    }
    EXPECT_EQ(k, expected.size()) << block;
    EXPECT_TRUE(in.atEnd()) << block;
  }
}

// readInteger at `offset` of the text, written out plainly: the value and
// the offset after it, or false where it would be an input error.
bool numberAt(const std::string& text, size_t& offset, int64_t& value) {
  size_t i = offset;
  while (i < text.size() && InputBuffer::isWhitespace(static_cast<unsigned char>(text[i]))) i++;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (negative || text[i] == '+')) i++;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > int64_t(INT32_MAX) + 1) return false;
  }
  if (!negative && magnitude > INT32_MAX) return false;
  value = negative ? -magnitude : magnitude;
  offset = i;
  return true;
}

// Numbers read from anywhere: after single bytes taken from the whitespace
// before a number or from the number itself, and after skipped lines.
TEST(FrontendReadAhead, NumbersReadFromAnyPositionAreThoseOfTheText) {
  const std::string text = randomText(4, 3000);
  // Plain input, whose numbers the reading thread finds, and compressed
  // input, whose numbers a second thread finds.
  for (int32_t block : {64, 4093, 65536, 4096}) {
    std::mt19937 random{unsigned(block)};
    TextStream file(block % 2 == 0 && block < 65536 ? gzipped(text) : text);
    InputBuffer in(file.stream, block);
    size_t offset = 0;
    int reads = 0;
    while (offset < text.size()) {
      ASSERT_EQ(in.current(), static_cast<unsigned char>(text[offset])) << "offset " << offset << ", block " << block;
      size_t after = offset;
      int64_t expected = 0;
      unsigned action = random() % 8;
      if (action < 5 && numberAt(text, after, expected)) {
        ASSERT_EQ(in.readInteger(), expected) << "offset " << offset << ", block " << block;
        offset = after;
        reads++;
      } else if (action == 5) {
        in.skipLine();
        size_t end = text.find('\n', offset);
        offset = end == std::string::npos ? text.size() : end + 1;
      } else {
        in.advance();
        offset++;
      }
    }
    EXPECT_TRUE(in.atEnd()) << block;
    EXPECT_GT(reads, 5000) << block;
  }
}

// What reading the stream itself in blocks delivers before a failed read
// (with the reader's stream buffer: the point of failure depends on it).
std::string bytesBeforeTheFailure(const std::string& packed, int32_t block) {
  TextStream file(packed);
  gzbuffer(file.stream, 1 << 17);
  std::string delivered;
  std::string buffer(size_t(block), '\0');
  for (;;) {
    int count = gzread(file.stream, &buffer[0], unsigned(block));
    int error = Z_OK;
    gzerror(file.stream, &error);
    EXPECT_TRUE(count != 0 || error != Z_OK) << "the stream was expected to fail";
    if (count < 0 || error != Z_OK || count == 0) return delivered;
    delivered.append(buffer, 0, size_t(count));
  }
}

TEST(FrontendReadAhead, AFailedReadComesWhereReadingTheStreamWouldFail) {
  const std::string text = randomText(3, 40000);
  const std::string packed = gzipped(text);
  std::string corrupt = packed;
  for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 40; i++) corrupt[i] = char(corrupt[i] ^ 0x5A);
  cdcl::setProcessEndReturns(true);
  for (const std::string& broken : {packed.substr(0, packed.size() * 2 / 3), corrupt}) {
    for (int32_t block : {64, 4093, 65536}) {
      const std::string expected = bytesBeforeTheFailure(broken, block);
      EXPECT_GT(expected.size(), text.size() / 4) << block;
      TextStream file(broken);
      std::string seen;
      const CapturedEnd end = captureProcessEnd([&] {
        InputBuffer in(file.stream, block);
        readAll(in, seen);
      });
      EXPECT_EQ(end.status, 3) << block;
      EXPECT_EQ(end.message.rfind("ERROR! Could not read the input: ", 0), 0u) << end.message;
      EXPECT_TRUE(seen == expected) << block << ": " << seen.size() << " bytes read, " << expected.size()
                                    << " expected";
    }
  }
  cdcl::setProcessEndReturns(false);
}

// A parse error halfway through a long input, while the thread still reads
// ahead: the error ends the parse (thrown, as switched), and destroying the
// reader stops the thread.
TEST(FrontendReadAhead, AParseErrorMidStreamStopsTheThread) {
  std::string text = "p cnf 5 0\n";
  for (int i = 0; i < 200000; i++) text += "1 -2 3 0\n";
  text += "4 x 0\n";
  for (int i = 0; i < 600000; i++) text += "-1 2 5 0\n";
  cdcl::setProcessEndReturns(true);
  for (bool packed : {false, true}) {
    TextStream file(packed ? gzipped(text) : text);
    auto* solver = new tessar::SatSolver();
    const CapturedEnd end = captureProcessEnd([&] { solver->parse(file.stream); });
    EXPECT_EQ(end.message, "PARSE ERROR! Unexpected char: x\n");
    EXPECT_EQ(end.status, 3);
    delete solver;
  }
  cdcl::setProcessEndReturns(false);
}

}  // namespace
