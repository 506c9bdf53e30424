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

#include "tests/support/program_run.h"
#include "tests/support/recording_console.h"

namespace karven::test_support {
namespace {

using Clock = std::chrono::steady_clock;

class Session {
 public:
  Session(TerminalRun& run, Clock::time_point runDeadline) : run_(run), runDeadline_(runDeadline) {}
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
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    tcgetattr(slave_, &found_);
    const char* path = program.c_str();
    const char* directory = workingDirectory.c_str();
    char* const argv[] = {const_cast<char*>(path), nullptr};
    pid_ = fork();
    if (pid_ < 0) return fail("fork failed");
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and exec.
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      if (chdir(directory) != 0) _exit(126);
      execve(path, argv, envp.data());
      _exit(127);
    }
    return true;
  }

  // Waits until `wanted` shows after the place the last wait ended.
  bool waitFor(const std::string& wanted, Clock::time_point deadline) {
    for (;;) {
      const std::size_t at = run_.output.find(wanted, cursor_);
      if (at != std::string::npos) {
        cursor_ = at + wanted.size();
        return true;
      }
      if (exited()) {
        drainAfterExit();
        if (run_.output.find(wanted, cursor_) != std::string::npos) continue;
        return fail("the program ended before showing \"" + visible(wanted) + "\"");
      }
      if (Clock::now() >= deadline) return fail("timed out waiting for \"" + visible(wanted) + "\"");
      pump(std::chrono::milliseconds(50));
    }
  }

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
      if (n < 0 && errno != EAGAIN && errno != EINTR) return fail(std::string("write failed: ") + strerror(errno));
      if (exited()) return fail("the program ended before taking \"" + visible(bytes.substr(sent)) + "\"");
      if (Clock::now() >= deadline) return fail("timed out typing \"" + visible(bytes.substr(sent)) + "\"");
      // The program may be blocked writing to us: keep reading.
      pump(std::chrono::milliseconds(5));
    }
    return true;
  }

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
    if (run_.failure.empty()) run_.failure = why;
    return false;
  }

  void record(int status) {
    if (WIFEXITED(status)) run_.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run_.signal = WTERMSIG(status);
  }

  bool exited() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    record(status);
    return true;
  }

  // Reads what is there, waiting at most `wait` for the first byte.
  void pump(std::chrono::milliseconds wait) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      run_.output.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Once the last slave descriptor is closed, the master gives what is left
  // and then reports EIO.
  void drainAfterExit() {
    if (slave_ >= 0 && !killed_) {
      termios t{};
      run_.terminalGivenBack = tcgetattr(slave_, &t) == 0 && t.c_iflag == found_.c_iflag &&
                               t.c_oflag == found_.c_oflag && t.c_lflag == found_.c_lflag &&
                               std::memcmp(t.c_cc, found_.c_cc, sizeof t.c_cc) == 0;
    }
    if (slave_ >= 0) {
      close(slave_);
      slave_ = -1;
    }
    if (master_ < 0) return;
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
  std::size_t cursor_ = 0;
  termios found_{};
  bool killed_ = false;
};

}  // namespace

std::string TerminalRun::describe() const {
  std::string text = failure.empty() ? "the program ended" : failure;
  if (exitStatus >= 0) text += "; exit status " + std::to_string(exitStatus);
  if (signal != 0) text += std::string("; killed by ") + strsignal(signal);
  if (failure.empty() && !terminalGivenBack) text += "; the terminal was not given back";
  constexpr std::size_t kTail = 1200;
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
    const auto deadline = std::min(runDeadline, Clock::now() + std::chrono::seconds(options.stepTimeoutSeconds));
    if (!step.waitFor.empty() && !session.waitFor(step.waitFor, deadline)) playing = false;
    else if (step.asKeys && !session.waitForKeyMode(deadline)) playing = false;
    else if (!step.send.empty() && !session.type(step.send, deadline)) playing = false;
    if (!playing) break;
  }
  if (!playing || !session.waitForExit()) session.stop();
  return run;
}

}  // namespace karven::test_support
