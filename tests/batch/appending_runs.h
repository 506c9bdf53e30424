#pragma once
// Runs of the built karven-convert that make a GeoPackage and append to it:
// the options they share, generated surveys to convert, and the directory
// the tests look at to see that a refused or ended append created nothing.
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace karven::test_support {

// AGD66 AMG zone 55 headers into a GeoPackage in GDA2020 / MGA zone 55.
extern const std::vector<std::string> kToMga;
// kToMga, then more.
std::vector<std::string> toMga(const std::vector<std::string>& more);

// make_survey's survey of lines by readings, from seed, written to name in
// the directory; the test fails without it.
void makeSurvey(const ScratchDir& dir, const std::string& name, int lines, int readings, int seed);

// The names in the directory, sorted.
std::vector<std::string> entriesOf(const std::string& directory);

}  // namespace karven::test_support
