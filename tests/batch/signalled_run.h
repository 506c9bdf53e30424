#pragma once
// karven-convert run with a signal sent at a moment its standard error shows.
#include <functional>
#include <string>
#include <vector>

namespace karven::test_support {

struct SignalledEnd {
  int status = 0;                  // as waitpid gives it
  std::vector<std::string> lines;  // of standard error
  bool sent = false;
};

// karven-convert started with args in the directory; sig sent the first time
// when holds for the whole lines of standard error so far. Killed after two
// minutes.
SignalledEnd signalWhen(const std::string& directory, std::vector<std::string> args, int sig,
                        const std::function<bool(const std::vector<std::string>&)>& when);

}  // namespace karven::test_support
