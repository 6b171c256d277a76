/*
 * Holds each tunable parameter as a typed object and turns command-line text into its value.
 * Constructing an option puts its address in a shared registry, and the flag parser offers
 * arguments to the registered options through tryParse until one returns true. Text that names
 * another option is declined with false and changes nothing, while a malformed or out-of-range
 * number for a matching flag ends the process. listLater moves an option to a second registry,
 * which is searched and printed after the first.
 */
#include "options/Option.h"
#include "options/ProcessEnd.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cdcl {

Vector<Option*>& optionRegistry() {
  // Created on first use by whichever option is constructed first and never
  // destroyed, so options may register from any static initialiser.
  static Vector<Option*>* registry = new Vector<Option*>();
  return *registry;
}

Vector<Option*>& laterOptionRegistry() {
  static Vector<Option*>* registry = new Vector<Option*>();
  return *registry;
}

void listLater(Option& option) {
  Vector<Option*>& registry = optionRegistry();
  // Shifting keeps the remaining options in order: taking b out of a, b, c, d moves c and d one
  // place down, and pop drops the leftover last entry. An option that is not in the main registry
  // is left alone, so a second call does not list it twice.
  for (int i = registry.size() - 1; i >= 0; i--) {
    if (registry[i] != &option) continue;
    for (int j = i + 1; j < registry.size(); j++) registry[j - 1] = registry[j];
    registry.pop();
    laterOptionRegistry().push(&option);
    return;
  }
}

Option::Option(const char* sectionName, const char* flag, const char* help, const char* type)
    : flagName(flag), helpText(help), section(sectionName), typeLabel(type) {
  // Only the address is stored, because the derived part is not constructed yet at this point.
  optionRegistry().push(this);
}

const char* Option::valueAfterFlag(const char* text) const {
  if (text[0] != '-') return nullptr;
  text++;
  if (text[0] == '-') text++;
  // The "=" must follow the whole name: cl-lim turns "-cl-lim=20" into "20" but declines
  // "-cl-limit=20". An empty value, as in "-cl-lim=", comes back as an empty string, not null, and
  // the numeric options then reject it.
  size_t length = std::strlen(flagName);
  if (std::strncmp(text, flagName, length) != 0 || text[length] != '=') return nullptr;
  return text + length + 1;
}

void Option::printVerboseHelp(bool verbose) const {
  if (verbose) std::fprintf(stderr, "\n        %s\n\n", helpText);
}

namespace {

// Does not return, so a tryParse that gets past its checks holds an accepted value.
[[noreturn]] void valueError(const char* value, const char* problem, const char* flagName) {
  std::fprintf(stderr, "ERROR! value <%s> is %s for option \"%s\".\n", value, problem, flagName);
  endProcess(1);
}

}  // namespace

IntOption::IntOption(const char* sectionName, const char* flag, const char* help, int32_t defaultValue,
                     IntBounds limits)
    : Option(sectionName, flag, help, "<int32>"), bounds(limits), current(defaultValue) {}

bool IntOption::tryParse(const char* text) {
  const char* value = valueAfterFlag(text);
  if (value == nullptr) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
  // reject a good value.
  errno = 0;
  long long parsed = std::strtoll(value, &end, 10);
  // Text that is not a whole number is rejected rather than read as 0.
  if (end == value || *end != '\0') valueError(value, "not an integer", flagName);
  // The comparison is made in the wider type before narrowing, so 3000000000 is reported as too
  // large instead of wrapping to a negative int32.
  if (parsed > bounds.high || (errno == ERANGE && parsed > 0)) valueError(value, "too large", flagName);
  if (parsed < bounds.low || (errno == ERANGE && parsed < 0)) valueError(value, "too small", flagName);
  current = int32_t(parsed);
  return true;
}

void IntOption::printHelp(bool verbose) {
  std::fprintf(stderr, "  -%-12s = %-8s [", flagName, typeLabel);
  if (bounds.low == INT32_MIN)
    std::fprintf(stderr, "imin");
  else
    std::fprintf(stderr, "%4d", bounds.low);
  std::fprintf(stderr, " .. ");
  if (bounds.high == INT32_MAX)
    std::fprintf(stderr, "imax");
  else
    std::fprintf(stderr, "%4d", bounds.high);
  std::fprintf(stderr, "] (default: %d)\n", current);
  printVerboseHelp(verbose);
}

DoubleOption::DoubleOption(const char* sectionName, const char* flag, const char* help, double defaultValue,
                           DoubleBounds limits)
    : Option(sectionName, flag, help, "<double>"), bounds(limits), current(defaultValue) {}

bool DoubleOption::tryParse(const char* text) {
  const char* value = valueAfterFlag(text);
  if (value == nullptr) return false;
  char* end = nullptr;
  double parsed = std::strtod(value, &end);
  // Not a number (including "nan", which no bound test would catch).
  if (end == value || *end != '\0' || std::isnan(parsed)) valueError(value, "not a number", flagName);
  // Equality matters only at an open end: with bounds (0, 1), the value 1 is too large and 0 too
  // small. An open infinite end also refuses "inf" and 1e999, which strtod turns into infinity.
  if (parsed > bounds.high || (parsed == bounds.high && !bounds.highInclusive))
    valueError(value, "too large", flagName);
  if (parsed < bounds.low || (parsed == bounds.low && !bounds.lowInclusive)) valueError(value, "too small", flagName);
  current = parsed;
  return true;
}

void DoubleOption::printHelp(bool verbose) {
  std::fprintf(stderr, "  -%-12s = %-8s %c%4.2g .. %4.2g%c (default: %g)\n", flagName, typeLabel,
               bounds.lowInclusive ? '[' : '(', bounds.low, bounds.high, bounds.highInclusive ? ']' : ')', current);
  printVerboseHelp(verbose);
}

BoolOption::BoolOption(const char* sectionName, const char* flag, const char* help, bool defaultValue)
    : Option(sectionName, flag, help, "<bool>"), current(defaultValue) {}

bool BoolOption::tryParse(const char* text) {
  if (text[0] != '-') return false;
  text++;
  if (text[0] == '-') text++;
  bool value = true;
  // "-no-elim" matches flag elim with false. The prefix is stripped before the name is compared,
  // so a flag name must not itself begin with "no-".
  if (std::strncmp(text, "no-", 3) == 0) {
    value = false;
    text += 3;
  }
  if (std::strcmp(text, flagName) != 0) return false;
  current = value;
  return true;
}

void BoolOption::printHelp(bool verbose) {
  std::fprintf(stderr, "  -%s, -no-%s (default: %s)\n", flagName, flagName, current ? "on" : "off");
  printVerboseHelp(verbose);
}

EnumOption::EnumOption(const char* sectionName, const char* flag, const char* help, const char* choicesText,
                       int32_t defaultIndex)
    : Option(sectionName, flag, help, "<enum>"), selectedIndex(defaultIndex) {
  // Cuts the text at each bar and stores a terminated copy of every piece: "no|pre|all" gives no,
  // pre and all at indexes 0, 1 and 2. The piece without a following bar is the last.
  const char* start = choicesText;
  for (;;) {
    const char* bar = std::strchr(start, '|');
    size_t length = bar != nullptr ? size_t(bar - start) : std::strlen(start);
    char* choice = static_cast<char*>(std::malloc(length + 1));
    if (choice == nullptr) throw OutOfMemoryException();
    std::memcpy(choice, start, length);
    choice[length] = '\0';
    choices.push(choice);
    if (bar == nullptr) break;
    start = bar + 1;
  }
  // Freezes the number of choices shown in help; choices added later are accepted but not counted
  // here.
  listedChoiceCount = choices.size();
}

void EnumOption::addUnlistedChoice(const char* text) {
  size_t length = std::strlen(text);
  char* choice = static_cast<char*>(std::malloc(length + 1));
  if (choice == nullptr) throw OutOfMemoryException();
  std::memcpy(choice, text, length + 1);
  choices.push(choice);
}

EnumOption::~EnumOption() {
  for (int i = 0; i < choices.size(); i++) std::free(choices[i]);
}

bool EnumOption::tryParse(const char* text) {
  const char* value = valueAfterFlag(text);
  if (value == nullptr) return false;
  for (int i = 0; i < choices.size(); i++) {
    if (std::strcmp(value, choices[i]) == 0) {
      selectedIndex = i;
      return true;
    }
  }
  // An unknown choice is declined, not fatal as a bad number is, so the argument goes on to the
  // remaining options.
  return false;
}

void EnumOption::printHelp(bool verbose) {
  std::fprintf(stderr, "  -%-10s = %8s {", flagName, typeLabel);
  for (int i = 0; i < listedChoiceCount; i++) std::fprintf(stderr, "%s%s", i > 0 ? ", " : "", choices[i]);
  // Indexes all choices, so an unlisted one can still be named here.
  std::fprintf(stderr, "} (default: %s)\n", choices[selectedIndex]);
  printVerboseHelp(verbose);
}

EnumOption& EnumOption::selectByName(const char* text) {
  for (int i = 0; i < choices.size(); i++) {
    if (std::strcmp(text, choices[i]) == 0) {
      selectedIndex = i;
      break;
    }
  }
  return *this;
}

}  // namespace cdcl
