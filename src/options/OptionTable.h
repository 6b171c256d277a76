// Every option of the system, defined in one translation unit so that the
// registry order (process entry, MaxSAT, preprocessor, engine) is fixed.
#pragma once

#include "options/Option.h"

namespace cdcl::options {

// Process entry.
extern EnumOption mode;
extern IntOption n;
// MaxSAT.
extern EnumOption maxsatStrategy;
// These lines only declare. Objects in one translation unit are constructed in the order of their
// definitions, so reordering the lines here leaves the registry order unchanged.
extern EnumOption maxsatDisjointCores;
extern BoolOption maxsatPrintModel;
extern IntOption maxsatTag;
// Preprocessor.
extern BoolOption asymm;
extern BoolOption rcheck;
extern BoolOption elim;
extern IntOption grow;
extern IntOption clauseLimit;
extern IntOption subsumptionLimit;
extern DoubleOption simpGarbageFraction;
// Engine.
extern DoubleOption restartFactor;
// Static initialisers in other translation units should not read these objects: the order between
// units is unspecified, so an option may not be constructed yet.
extern DoubleOption blockFactor;
extern IntOption lbdQueueSize;
extern IntOption trailQueueSize;
extern IntOption firstReduceDB;
extern IntOption incReduceDB;
extern IntOption specialIncReduceDB;
extern IntOption minLBDFrozenClause;
extern IntOption minSizeMinimizingClause;
extern IntOption minLBDMinimizingClause;
extern DoubleOption variableDecay;
extern DoubleOption maxVariableDecay;
extern DoubleOption clauseDecay;
extern DoubleOption randomFrequency;
// The type must match the definition: declaring a DoubleOption here for an object defined as
// IntOption is a compile error wherever both are visible.
extern DoubleOption randomSeed;
extern IntOption ccminMode;
extern IntOption phaseSaving;
extern BoolOption randomInitialActivity;
extern DoubleOption garbageFraction;
// Reporting.
extern BoolOption stats;
// Fast MaxSAT configuration (listed after the original sections).
extern BoolOption maxsatFast;
// A new option needs a declaration here and exactly one definition; with the declaration alone,
// code that uses it compiles but fails to link.
extern BoolOption maxsatInputCost;
extern BoolOption maxsatBestPhase;
extern IntOption maxsatMinimizeBudget;
extern IntOption maxsatMinimizeShare;
extern BoolOption maxsatTrim;
extern BoolOption maxsatMerge;
extern BoolOption maxsatMax2SatPlain;
extern EnumOption maxsatPairRelaxation;
extern IntOption maxsatExclusiveGroups;
extern BoolOption maxsatSelectors;
extern EnumOption maxsatSelectorRule;
extern IntOption maxsatLevelGain;
extern IntOption maxsatLevelSpread;
extern IntOption maxsatLevelDiversity;
extern IntOption maxsatExhaust;
extern IntOption maxsatLinearSearch;
extern BoolOption maxsatLocalSearch;
extern BoolOption maxsatNativeOutputs;
extern EnumOption maxsatStrictBudget;
extern BoolOption maxsatDelayRelaxation;

}  // namespace cdcl::options
