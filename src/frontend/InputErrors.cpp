/*
 * The refusals here all end in parseError, which does not return, so callers need no error result:
 * only checkClauseRoom can come back, and only while there is room.
 */
#include "frontend/InputErrors.h"

#include <cstdarg>
#include <cstdio>

#include "options/ProcessEnd.h"

namespace tessar {

void parseError(const char* format, ...) {
  std::fputs("PARSE ERROR! ", stderr);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
  cdcl::endProcess(3);
}

void unexpectedChar(int c) { parseError("Unexpected char: %c", c < 0 ? 255 : c); }

// The number keeps its sign, so -1073741825 is reported as written.
void variableNumberTooLarge(int64_t number, const char* prefix) {
  parseError("Variable number too large: %s%lld (at most %lld)", prefix, static_cast<long long>(number),
             static_cast<long long>(maxVariableNumber));
}

// With a limit of 3, a count of 2 passes and 3 is refused.
void checkClauseRoom(int literalsSoFar, int limit) {
  if (literalsSoFar >= limit) parseError("Clause too long: more than %d literals", limit);
}

}  // namespace tessar
