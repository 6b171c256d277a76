// A text as an open gzip stream, the way the readers get their input: the
// text goes to an unnamed temporary file, which is opened on a descriptor.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string>

namespace testsupport {

class TextStream {
 public:
  explicit TextStream(const std::string& text) {
    FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return;
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    std::fflush(file);
    std::rewind(file);
    stream = gzdopen(dup(fileno(file)), "rb");
    std::fclose(file);
  }
  ~TextStream() {
    if (stream != nullptr) gzclose(stream);
  }
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  gzFile stream = nullptr;
};

}  // namespace testsupport
