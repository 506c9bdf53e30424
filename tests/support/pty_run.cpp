// runOnTerminal: the program in a session on a pseudo-terminal, the script played, every byte collected.
#include "tests/support/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

#include "tests/support/program_run.h"
#include "tests/support/recording_console.h"

namespace karven::test_support {
namespace {

using Clock = std::chrono::steady_clock;

// `stty -g` run on the terminal fd, as a person would run it there.
std::string sttyOf(int fd) {
  // Every failure, whether of the pipe, the fork or stty itself, ends in an empty string.
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // stty reports on the terminal that is its standard input.
    dup2(fd, 0);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execlp("stty", "stty", "-g", static_cast<char*>(nullptr));
    _exit(127);
  }
  // While this side kept a write end open, the read loop below would never reach end of file.
  // After a failed fork it reaches it at once.
  close(out[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

// The state letter of /proc/PID/stat: R, S, T (stopped) and so on.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name stands in parentheses and may itself hold spaces or ')', so the search is for
  // the last one. In "12 (a b) S 1" the state is two places after it: S. A process that is gone
  // gives an empty line and so '?'.
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// The child side: the program on the terminal, as a session leader, or
// under a stand-in for a shell with job control. Only async-signal-safe
// calls between fork and exec.
[[noreturn]] void startOnSlave(int slave, char* const argv[], char* const envp[], const char* directory,
                               const TerminalOptions& options) {
  // A program killed by a signal then leaves no core file in its directory.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // Only a session leader without a controlling terminal can take one, so setsid has to come
  // before TIOCSCTTY.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (chdir(directory) != 0) _exit(126);
  options.setup.apply();
  if (options.jobControl) {
    const pid_t program = fork();
    if (program < 0) _exit(125);
    if (program == 0) {
      // A process group of its own, in the foreground, as a shell puts a job.
      setpgid(0, 0);
      // The new group is still in the background here, and tcsetpgrp from the background raises
      // SIGTTOU, which would stop the child. The default is put back before exec because an
      // ignored signal stays ignored across it.
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(slave, getpid());
      signal(SIGTTOU, SIG_DFL);
      execve(argv[0], argv, envp);
      _exit(127);
    }
    // The stand-in shell outlives a hang-up, and ends as the program ended.
    signal(SIGHUP, SIG_IGN);
    int status = 0;
    // Without WUNTRACED the wait sleeps through a stop by SIGTSTP and returns only when the
    // program has ended.
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    // Raising the same signal lets the test's waitpid see the death as if it had watched the
    // program itself: a program killed by signal 15 is recorded with signal 15.
    if (WIFSIGNALED(status)) {
      signal(WTERMSIG(status), SIG_DFL);
      raise(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
  }
  execve(argv[0], argv, envp);
  _exit(127);
}

// Holds both sides of the terminal and the child, and writes its findings into the caller's
// TerminalRun, which must outlive it. start comes first; then each step sets its deadline and
// waits, types or acts; waitForExit or stop comes last. A descriptor or pid of -1 means there is
// none, or that it was already closed or reaped.
class Session final : public TerminalControl {
 public:
  Session(TerminalRun& run, Clock::time_point runDeadline) : run_(run), runDeadline_(runDeadline) {}
  // Catches what is left when start fails halfway or an exception leaves the script early.
  ~Session() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool start(const std::string& program, const std::string& workingDirectory, const TerminalOptions& options) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.lines);
    size.ws_col = static_cast<unsigned short>(options.columns);
    // Built before the fork: the child only calls what is safe there.
    const std::vector<std::string> entries =
        options.ownEnvironment ? options.environment : environmentWith({}, {});
    std::vector<char*> envp = environmentArray(entries);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return fail("openpty failed");
    // Closed on exec, so the program has the terminal only as descriptors 0 to 2.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Reads and writes on the master must return at once, since the waiting loops check their
    // deadline between them.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The modes found here are what drainAfterExit compares with, so they are taken before the
    // program can change them.
    tcgetattr(slave_, &found_);
    run_.sttyBefore = sttyOf(slave_);
    const char* path = program.c_str();
    const char* directory = workingDirectory.c_str();
    char* const argv[] = {const_cast<char*>(path), nullptr};
    pid_ = fork();
    if (pid_ < 0) return fail("fork failed");
    // The child does not come back from this call. This side keeps its own slave descriptor so
    // that the modes can still be read while the program runs and after it ends.
    if (pid_ == 0) startOnSlave(slave_, argv, envp.data(), directory, options);
    return true;
  }

  void setStepDeadline(Clock::time_point deadline) { stepDeadline_ = deadline; }

  void signal(int sig) override {
    const pid_t group = master_ >= 0 ? tcgetpgrp(master_) : -1;
    if (group > 0) kill(-group, sig);
  }

  std::string stty() override { return sttyOf(slave_); }

  // A group's number is the pid of its leader, so the group can be looked up as a process. Output
  // is read meanwhile, or a program blocked on a full terminal might never get to stop. The limit
  // comes from setStepDeadline.
  bool waitUntilStopped() override {
    const pid_t group = master_ >= 0 ? tcgetpgrp(master_) : -1;
    while (group > 0 && Clock::now() < stepDeadline_) {
      if (processState(group) == 'T') return true;
      pump(std::chrono::milliseconds(1));
    }
    return fail("the program did not stop");
  }

  void hangUp() override {
    if (master_ >= 0) close(master_);
    master_ = -1;
    // Tells drainAfterExit not to judge the modes of a terminal that went away.
    hungUp_ = true;
  }

  // Waits until `wanted` shows after the place the last wait ended.
  bool waitFor(const std::string& wanted, Clock::time_point deadline) {
    for (;;) {
      // The text is looked for before the exit and the deadline are checked, so output that is
      // already there counts even when time is up. With "> " wanted twice in "ab> ab> ", the first
      // wait ends at 4 and the second finds the one at 6.
      const std::size_t at = run_.output.find(wanted, cursor_);
      if (at != std::string::npos) {
        cursor_ = at + wanted.size();
        return true;
      }
      if (exited()) {
        // The last bytes may still be in the terminal when the program has ended. If they hold the
        // text, the loop goes round once more to move the cursor past it.
        drainAfterExit();
        if (run_.output.find(wanted, cursor_) != std::string::npos) continue;
        return fail("the program ended before showing \"" + visible(wanted) + "\"");
      }
      if (Clock::now() >= deadline) return fail("timed out waiting for \"" + visible(wanted) + "\"");
      pump(std::chrono::milliseconds(50));
    }
  }

  // The program shows that it reads keys by clearing ICANON. Polling every millisecond keeps the
  // gap before typing short.
  bool waitForKeyMode(Clock::time_point deadline) {
    for (;;) {
      termios t{};
      if (tcgetattr(slave_, &t) == 0 && (t.c_lflag & ICANON) == 0) return true;
      if (exited()) return fail("the program ended before reading keys");
      if (Clock::now() >= deadline) return fail("timed out waiting for the program to read keys");
      pump(std::chrono::milliseconds(1));
    }
  }

  bool type(const std::string& bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      // EAGAIN means the terminal takes no more input for now, so the rest is tried again after
      // some output has been read.
      if (n < 0 && errno != EAGAIN && errno != EINTR) return fail(std::string("write failed: ") + strerror(errno));
      if (exited()) return fail("the program ended before taking \"" + visible(bytes.substr(sent)) + "\"");
      if (Clock::now() >= deadline) return fail("timed out typing \"" + visible(bytes.substr(sent)) + "\"");
      // The program may be blocked writing to us: keep reading.
      pump(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Bounded by the run's deadline, not a step's. Output is read all the while, or a program with
  // much left to write would block and never end.
  bool waitForExit() {
    while (!exited()) {
      if (Clock::now() >= runDeadline_) return fail("the program did not end");
      pump(std::chrono::milliseconds(50));
    }
    drainAfterExit();
    return true;
  }

  // Kills a program that is still running and keeps what it wrote.
  void stop() {
    // A program already reaped by exited() is left alone and only its output is drained; its own
    // exit status then stands.
    if (pid_ > 0) {
      killed_ = true;
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
      record(status);
    }
    drainAfterExit();
  }

  Clock::time_point runDeadline() const { return runDeadline_; }

 private:
  bool fail(const std::string& why) {
    // The first reason is kept, as later failures tend to follow from it. Returning false lets a
    // caller fail and return in one statement.
    if (run_.failure.empty()) run_.failure = why;
    return false;
  }

  void record(int status) {
    if (WIFEXITED(status)) run_.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run_.signal = WTERMSIG(status);
  }

  // Reaps the program the first time it is found ended and records how. Clearing pid_ keeps a
  // later kill from reaching another process that was given the same number.
  bool exited() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    record(status);
    return true;
  }

  // Reads one buffer's worth, waiting at most `wait` for the first byte. Not
  // all there is: a program writing fast would be read to its end before a
  // wait could see what it wanted, and the step after it would come too late.
  void pump(std::chrono::milliseconds wait) {
    if (master_ < 0) {
      // With no terminal to wait on, sleeping keeps the callers' loops from spinning.
      std::this_thread::sleep_for(wait);
      return;
    }
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) run_.output.append(buffer, static_cast<std::size_t>(n));
  }

  // Once the last slave descriptor is closed, the master gives what is left
  // and then reports EIO.
  void drainAfterExit() {
    // Modes are compared only after an end of the program's own: a killed program had no chance to
    // restore them. This needs the slave still open, so it comes before the close, and a second
    // call skips it.
    if (slave_ >= 0 && !killed_ && !hungUp_) {
      termios t{};
      run_.terminalGivenBack = tcgetattr(slave_, &t) == 0 && t.c_iflag == found_.c_iflag &&
                               t.c_oflag == found_.c_oflag && t.c_lflag == found_.c_lflag &&
                               std::memcmp(t.c_cc, found_.c_cc, sizeof t.c_cc) == 0;
      run_.sttyAfter = sttyOf(slave_);
    }
    if (slave_ >= 0) {
      close(slave_);
      slave_ = -1;
    }
    if (master_ < 0) return;
    // Another process may still hold the slave open, and then EIO never comes; two seconds bound
    // the wait.
    const auto end = Clock::now() + std::chrono::seconds(2);
    char buffer[4096];
    while (Clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) < 0 && errno != EINTR) break;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        run_.output.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      // Nothing to read yet is not the end, so only EIO, end of file or another error leaves the
      // loop.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      break;
    }
    close(master_);
    master_ = -1;
  }

  TerminalRun& run_;
  Clock::time_point runDeadline_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  // Where in run_.output the last awaited text ended; the next search starts here.
  std::size_t cursor_ = 0;
  termios found_{};
  bool killed_ = false;
  bool hungUp_ = false;
  Clock::time_point stepDeadline_{};
};

}  // namespace

std::string TerminalRun::describe() const {
  std::string text = failure.empty() ? "the program ended" : failure;
  if (exitStatus >= 0) text += "; exit status " + std::to_string(exitStatus);
  if (signal != 0) text += std::string("; killed by ") + strsignal(signal);
  if (failure.empty() && !terminalGivenBack) text += "; the terminal was not given back";
  constexpr std::size_t kTail = 1200;
  // Of 1500 bytes the first 300 are left out and the text is marked as a tail.
  const std::size_t from = output.size() > kTail ? output.size() - kTail : 0;
  text += "\nlast output" + std::string(from > 0 ? " (tail)" : "") + ": " + visible(output.substr(from));
  return text;
}

TerminalRun runOnTerminal(const std::string& program, const std::string& workingDirectory,
                          const std::vector<TerminalStep>& steps, const TerminalOptions& options) {
  TerminalRun run;
  const auto runDeadline = Clock::now() + std::chrono::seconds(options.runTimeoutSeconds);
  Session session(run, runDeadline);
  if (!session.start(program, workingDirectory, options)) return run;
  bool playing = true;
  for (const TerminalStep& step : steps) {
    // A step never outlasts the run: with limits of 15 and 30 seconds, a step begun at second 20
    // has 10 left.
    const auto deadline = std::min(runDeadline, Clock::now() + std::chrono::seconds(options.stepTimeoutSeconds));
    session.setStepDeadline(deadline);
    // The order is text, then key mode, then typing; the first one that fails skips the rest.
    if (!step.waitFor.empty() && !session.waitFor(step.waitFor, deadline)) playing = false;
    else if (step.asKeys && !session.waitForKeyMode(deadline)) playing = false;
    else if (!step.send.empty() && !session.type(step.send, deadline)) playing = false;
    if (playing && step.act) step.act(session);
    // An action may ignore a false from waitUntilStopped, but the failure it recorded still ends
    // the script.
    if (!run.failure.empty()) playing = false;
    if (!playing) break;
  }
  // A broken script or a program that will not end is killed, yet the output up to then is kept
  // for describe().
  if (!playing || !session.waitForExit()) session.stop();
  return run;
}

}  // namespace karven::test_support
