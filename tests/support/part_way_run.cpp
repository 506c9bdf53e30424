// A karven-convert run acted on once two of its survey files are done.
#include "tests/support/part_way_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "tests/support/program_run.h"

namespace karven::test_support {

// Runs karven-convert in a child process and follows its standard error through a pipe, so that a
// test can act on the process in the middle of its work. runPartWay asks for two finished files,
// runWhenTold turns a number into a condition that counts lines containing ".KUV: ", and runWhen
// does the work for both. The result holds the lines, the wait status and whether the action took
// place.
bool toldDone(const std::string& line) { return line.find(".KUV: ") != std::string::npos; }

PartWayEnd runWhen(const std::string& directory, std::vector<std::string> args,
                   const std::function<bool(const std::vector<std::string>&)>& when,
                   const std::function<void(pid_t)>& act) {
  const std::string program = builtProgram("karven-convert");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  PartWayEnd end;
  int err[2];
  if (pipe(err) != 0) return end;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(err[1]);
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    // The loop still goes on to the end of the pipe after the kill. The 100 ms limit on poll lets
    // the deadline be noticed even when the program is silent.
    if (std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
    pollfd p{err[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(err[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Only whole lines are shown to the condition: of "A.KUV: 1\nB.KU" it gets the first 9
    // characters. Without a newline, rfind's npos plus 1 is 0, which gives an empty text.
    if (!end.acted && when(linesOf(text.substr(0, text.rfind('\n') + 1)))) {
      act(pid);
      end.acted = true;
    }
  }
  close(err[0]);
  // Waiting comes last, so the process number passed to act cannot yet have been given to another
  // process.
  waitpid(pid, &end.status, 0);
  end.lines = linesOf(text);
  return end;
}

PartWayEnd runWhenTold(const std::string& directory, std::vector<std::string> args, int told,
                       const std::function<void(pid_t)>& act) {
  return runWhen(
      directory, std::move(args),
      [told](const std::vector<std::string>& lines) {
        // One read can bring several lines, so the count may jump from 1 to 3 and skip 2.
        return std::count_if(lines.begin(), lines.end(), toldDone) >= told;
      },
      act);
}

PartWayEnd runPartWay(const std::string& directory, std::vector<std::string> args,
                      const std::function<void(pid_t)>& act) {
  return runWhenTold(directory, std::move(args), 2, act);
}

}  // namespace karven::test_support
