#pragma once
// karven-convert sent a signal part-way: once a number of its survey files
// have been told done on standard error.
#include <string>
#include <vector>

namespace karven::test_support {

struct SignalledEnd {
  int status = 0;                  // as waitpid gives it
  std::vector<std::string> lines;  // of standard error
  bool sent = false;
};

// A survey file's line on standard error: it is done.
bool toldDone(const std::string& line);

// karven-convert started with args in the directory; sig sent once told
// survey files are told done.
SignalledEnd signalWhenTold(const std::string& directory, std::vector<std::string> args, int sig, int told);

}  // namespace karven::test_support
