// Typed option objects: every tunable parameter is one of these, with its
// flag name, help text, section, bounds and default. Each object registers
// itself in one process-wide registry when it is constructed; the solver
// classes copy the values they need when they are constructed.
#pragma once

#include <cstdint>

#include "engine/Vector.h"

namespace cdcl {

class Option {
 public:
  Option(const char* section, const char* flagName, const char* helpText, const char* typeLabel);
  virtual ~Option() = default;
  // Offers one command-line argument; true when it was consumed.
  virtual bool tryParse(const char* text) = 0;
  // Writes the option's help line to standard error.
  virtual void printHelp(bool verbose) = 0;

  const char* flagName;
  const char* helpText;
  const char* section;
  const char* typeLabel;
  // Set when the command line gave this option, so that a switch that sets
  // several options at once leaves the explicitly given ones alone.
  bool given = false;

 protected:
  // The value text after "-name=" or "--name=", or null when text names
  // another option.
  const char* valueAfterFlag(const char* text) const;
  void printVerboseHelp(bool verbose) const;
};

Vector<Option*>& optionRegistry();
// Options added after the original listing: they are parsed like the others
// but listed in sections of their own after it, sorted among themselves.
Vector<Option*>& laterOptionRegistry();
// Moves an option, registered last, into the later listing.
void listLater(Option& option);

struct IntBounds {
  int32_t low;
  int32_t high;
};

class IntOption : public Option {
 public:
  IntOption(const char* section, const char* flagName, const char* helpText, int32_t defaultValue,
            IntBounds bounds = {INT32_MIN, INT32_MAX});
  bool tryParse(const char* text) override;
  void printHelp(bool verbose) override;
  int32_t operator()() const { return current; }

  IntBounds bounds;
  int32_t current;
};

struct DoubleBounds {
  double low;
  double high;
  bool lowInclusive;
  bool highInclusive;
};

class DoubleOption : public Option {
 public:
  DoubleOption(const char* section, const char* flagName, const char* helpText, double defaultValue,
               DoubleBounds bounds);
  bool tryParse(const char* text) override;
  void printHelp(bool verbose) override;
  double operator()() const { return current; }

  DoubleBounds bounds;
  double current;
};

class BoolOption : public Option {
 public:
  BoolOption(const char* section, const char* flagName, const char* helpText, bool defaultValue);
  bool tryParse(const char* text) override;
  void printHelp(bool verbose) override;
  bool operator()() const { return current; }

  bool current;
};

class EnumOption : public Option {
 public:
  // choicesText lists the choices separated by "|".
  EnumOption(const char* section, const char* flagName, const char* helpText, const char* choicesText,
             int32_t defaultIndex);
  ~EnumOption() override;
  bool tryParse(const char* text) override;
  void printHelp(bool verbose) override;
  // Selects the first choice equal to text; unchanged when none matches.
  EnumOption& selectByName(const char* text);
  const char* selectedName() const { return choices[selectedIndex]; }
  int32_t operator()() const { return selectedIndex; }

  // A further choice accepted on the command line but left out of this
  // option's own help line (its help belongs to the later listing).
  void addUnlistedChoice(const char* text);

  int32_t selectedIndex;
  Vector<char*> choices;
  int32_t listedChoiceCount = 0;
};

void setUsageText(const char* text);
void setHelpPrefix(const char* text);
// Consumes the recognised flags from argv (compacting the rest, argument 0
// kept) and updates argc; --help and --help-verb print the listing and exit.
void parseCommandLine(int& argc, char** argv, bool strict);
[[noreturn]] void printOptionHelp(char** argv, bool verbose);

double processCpuSeconds();
double currentMemoryMegabytes();
double peakMemoryMegabytes();

}  // namespace cdcl
