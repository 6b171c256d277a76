// The command-line flag parser and the help listing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Sort.h"
#include "options/Option.h"
#include "options/ProcessEnd.h"

namespace cdcl {

namespace {

const char* usageText = nullptr;
const char* helpPrefix = "";

bool optionPrecedes(const Option* a, const Option* b) {
  int bySection = std::strcmp(a->section, b->section);
  return bySection < 0 || (bySection == 0 && std::strcmp(a->typeLabel, b->typeLabel) < 0);
}

}  // namespace

void setUsageText(const char* text) { usageText = text; }
void setHelpPrefix(const char* text) { helpPrefix = text; }

void parseCommandLine(int& argc, char** argv, bool strict) {
  Vector<Option*>& registry = optionRegistry();
  size_t prefixLength = std::strlen(helpPrefix);
  int kept = 1;
  for (int i = 1; i < argc; i++) {
    const char* argument = argv[i];
    if (std::strncmp(argument, "--", 2) == 0 && std::strncmp(argument + 2, helpPrefix, prefixLength) == 0 &&
        std::strncmp(argument + 2 + prefixLength, "help", 4) == 0) {
      const char* rest = argument + 2 + prefixLength + 4;
      if (*rest == '\0') printOptionHelp(argv, false);
      if (std::strncmp(rest, "-verb", 5) == 0) printOptionHelp(argv, true);
      continue;  // any other "--help..." argument vanishes
    }
    Option* consumer = nullptr;
    for (int k = 0; k < registry.size() && consumer == nullptr; k++)
      if (registry[k]->tryParse(argument)) consumer = registry[k];
    Vector<Option*>& later = laterOptionRegistry();
    for (int k = 0; k < later.size() && consumer == nullptr; k++)
      if (later[k]->tryParse(argument)) consumer = later[k];
    if (consumer != nullptr) {
      consumer->given = true;
      continue;
    }
    if (strict && argument[0] == '-') {
      std::fprintf(stderr, "ERROR! Unknown flag \"%s\". Use '--%shelp' for help.\n", argument + 1, helpPrefix);
      endProcess(1);
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
}

namespace {

// Sorts the options by section and type, then lists them with a heading
// per section and a blank line between types. The main listing keeps its
// established sort, which leaves options of one section and type in no set
// order; the later listing keeps their registration order.
void printListing(Vector<Option*>& registry, bool verbose, bool keepRegistrationOrder) {
  if (keepRegistrationOrder)
    std::stable_sort(registry.begin(), registry.end(), optionPrecedes);
  else
    sortWith(registry.begin(), registry.size(), optionPrecedes);
  const Option* previous = nullptr;
  for (int i = 0; i < registry.size(); i++) {
    Option* option = registry[i];
    if (previous == nullptr || std::strcmp(option->section, previous->section) != 0)
      std::fprintf(stderr, "\n%s OPTIONS:\n\n", option->section);
    else if (std::strcmp(option->typeLabel, previous->typeLabel) != 0)
      std::fprintf(stderr, "\n");
    option->printHelp(verbose);
    previous = option;
  }
}

}  // namespace

void printOptionHelp(char** argv, bool verbose) {
  if (usageText != nullptr) std::fprintf(stderr, usageText, argv[0]);
  printListing(optionRegistry(), verbose, false);
  printListing(laterOptionRegistry(), verbose, true);
  std::fprintf(stderr, "\nHELP OPTIONS:\n\n");
  std::fprintf(stderr, "  --%shelp        Print help message.\n", helpPrefix);
  std::fprintf(stderr, "  --%shelp-verb   Print verbose help message.\n", helpPrefix);
  std::fprintf(stderr, "\n");
  endProcess(0);
}

}  // namespace cdcl
