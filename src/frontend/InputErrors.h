// What every input reader shares beside the byte reader: the error line and
// the checks whose limits come from the engine's literal and clause codes.
#pragma once

#include <cstdint>

namespace tessar {

// Writes "PARSE ERROR! " + message + line end to standard error and ends the
// process with status 3 (buffers flushed).
[[noreturn]] void parseError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "PARSE ERROR! Unexpected char: " and the byte; the end of the input (-1)
// shows as the byte 255.
[[noreturn]] void unexpectedChar(int c);

// The largest variable number whose literal codes 2 * (number - 1) and
// 2 * (number - 1) + 1 still fit in 32 bits.
constexpr int64_t maxVariableNumber = (int64_t(INT32_MAX) - 1) / 2 + 1;

// The magnitude of a signed variable number, refused with "Variable number
// too large: PREFIX NUMBER (at most N)" when it exceeds maxVariableNumber.
// Inline: the readers call it for every literal.
[[noreturn]] void variableNumberTooLarge(int64_t number, const char* prefix);
inline int64_t checkedVariableNumber(int64_t number, const char* prefix = "") {
  const int64_t magnitude = number < 0 ? -number : number;
  if (magnitude > maxVariableNumber) variableNumberTooLarge(number, prefix);
  return magnitude;
}

// Refuses a clause that would get more than `limit` literals with "Clause
// too long: more than LIMIT literals"; called before adding one.
void checkClauseRoom(int literalsSoFar, int limit);

}  // namespace tessar
