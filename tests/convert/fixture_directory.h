#pragma once
// The convert fixtures in a scratch directory of the test's own, under the
// folder name their list files use (fixtures/), with `body` run there: the
// conversion opens names relative to where it runs.
#include <functional>

#include "tests/support/in_directory.h"
#include "tests/support/program_run.h"

namespace karven::test_support {

inline void inConvertFixtures(const std::function<void()>& body) {
  ScratchDir dir;
  dir.copyFromSource("tests/convert/fixtures", "fixtures");
  inDirectory(dir.path(), body);
}

}  // namespace karven::test_support
