#pragma once
// The person model's answers to a recipe's comparison target: the
// recommendation of the calculator for a standard profile, and a person's own
// recommendation from a value source.

#include "foodmodel/Compare.h"

// Installs both lookups in the food model and answers the ones they replace.
CCompareValueLookups InstallCompareValueLookups();
