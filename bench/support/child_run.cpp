// Benchmarked programs run in a forked child, timed and measured by wait4.
#include "bench/support/child_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace karven::bench {

ChildRun runChild(const std::vector<std::string>& argv, const char* outputPath) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ChildRun run;
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    const int out = outputPath != nullptr ? open(outputPath, O_WRONLY) : -1;
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    if (out >= 0) dup2(out, STDOUT_FILENO);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.maxResidentKilobytes = usage.ru_maxrss;
  return run;
}

}  // namespace karven::bench
