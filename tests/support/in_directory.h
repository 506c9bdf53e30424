#pragma once
// Runs some of a test in a forked child whose working directory is a given
// directory, for code that resolves names against the working directory (the
// drive root of DOS names, the monitor definition file, names in list files).
// The test's own process never changes its directory, so no test depends on
// another's. The child's failed assertions are reported in the test, at their
// own file and line; a child that dies, or leaks under LeakSanitizer, fails it.
// State the child changes stays in the child: put every check inside `body`.
#include <functional>
#include <string>

namespace karven::test_support {

void inDirectory(const std::string& directory, const std::function<void()>& body);

}  // namespace karven::test_support
