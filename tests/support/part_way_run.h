#pragma once
// A run of the built karven-convert caught in the middle: something done to
// it (a signal sent, the run paused while files are planted) once two of
// its survey files are told done, while it is still writing.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace karven::test_support {

struct PartWayEnd {
  int status = 0;                  // as waitpid gives it
  std::vector<std::string> lines;  // of standard error
  bool acted = false;              // the run got that far
};

// A survey file's line on standard error: it is done.
bool toldDone(const std::string& line);

// karven-convert started with args in the directory; act called with its
// process the first time when holds for the whole lines of standard error
// so far. Killed after two minutes.
PartWayEnd runWhen(const std::string& directory, std::vector<std::string> args,
                   const std::function<bool(const std::vector<std::string>&)>& when,
                   const std::function<void(pid_t)>& act);

// runWhen, once told survey files are told done.
PartWayEnd runWhenTold(const std::string& directory, std::vector<std::string> args, int told,
                       const std::function<void(pid_t)>& act);

// runWhen, once two survey files are told done.
PartWayEnd runPartWay(const std::string& directory, std::vector<std::string> args,
                      const std::function<void(pid_t)>& act);

}  // namespace karven::test_support
