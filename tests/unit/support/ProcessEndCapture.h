// Runs a step with the process end switched to returning (the caller does
// that) and tells how it ended: the status a ProcessEnd carried, -1 when
// none was thrown, and everything the step wrote to standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "options/ProcessEnd.h"

namespace testsupport {

struct CapturedEnd {
  int status = -1;
  std::string message;
};

template <typename Step>
CapturedEnd captureProcessEnd(Step&& step) {
  CapturedEnd end;
  testing::internal::CaptureStderr();
  try {
    step();
  } catch (const cdcl::ProcessEnd& thrown) {
    end.status = thrown.status;
  }
  end.message = testing::internal::GetCapturedStderr();
  return end;
}

}  // namespace testsupport
