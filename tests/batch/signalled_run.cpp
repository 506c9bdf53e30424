// karven-convert run with its standard error read as it comes, and a signal sent part-way.
#include "tests/batch/signalled_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "tests/batch/gis_run.h"

namespace karven::test_support {

bool toldDone(const std::string& line) { return line.find(".KUV: ") != std::string::npos; }

SignalledEnd signalWhenTold(const std::string& directory, std::vector<std::string> args, int sig, int told) {
  const std::string program = builtProgram("karven-convert");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  SignalledEnd end;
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
    pollfd p{err[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(err[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    const std::vector<std::string> lines = linesOf(text.substr(0, text.rfind('\n') + 1));
    if (!end.sent && std::count_if(lines.begin(), lines.end(), toldDone) >= told) {
      kill(pid, sig);
      end.sent = true;
    }
  }
  close(err[0]);
  waitpid(pid, &end.status, 0);
  end.lines = linesOf(text);
  return end;
}

}  // namespace karven::test_support
