// Looks at what the loader built: a full text description for comparing two
// loads, and the promises every successful load keeps.
#pragma once
#include <string>

// Every header field, cell, instrument field, sample head and sample value
// (with the three values of room past the end).
std::string DescribeModule();

// Empty when the loaded records keep the loader's invariants, else the first
// broken one: order entries name existing patterns, stored cells exist,
// loops lie inside their samples, guard values match, and so on.
std::string ModuleInvariantFault();
