// The real console on a pseudo-terminal: the probe program runs on the slave
// side as its controlling terminal, the test types on the master side.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/recording_console.h"

namespace {

using karven::test_support::visible;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(10);

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describeSettings(const termios& t) {
  char text[128];
  std::snprintf(text, sizeof text, "iflag %#x oflag %#x cflag %#x lflag %#x", static_cast<unsigned>(t.c_iflag),
                static_cast<unsigned>(t.c_oflag), static_cast<unsigned>(t.c_cflag),
                static_cast<unsigned>(t.c_lflag));
  return text;
}

std::string describeStatus(int status) {
  if (status == -1) return "still running after the time-out";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The probe on a fresh terminal; killed if a test gives up on it.
class ProbeOnTerminal {
 public:
  explicit ProbeOnTerminal(const std::string& operations) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave_, &found_);
    const char* path = KARVEN_TERMINAL_PROBE;
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and exec.
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);  // the fatal signals must not leave core files behind
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      execl(path, path, operations.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~ProbeOnTerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  ProbeOnTerminal(const ProbeOnTerminal&) = delete;
  ProbeOnTerminal& operator=(const ProbeOnTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const termios& found() const { return found_; }
  termios settings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

  // Waits until the probe has put the terminal into key mode (or back out).
  bool waitForKeyMode(bool keys) const {
    const auto end = Clock::now() + kTimeout;
    while (Clock::now() < end) {
      if (((settings().c_lflag & ICANON) == 0) == keys) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  void type(std::string_view bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Everything the terminal shows from now until `wanted` has appeared.
  std::string readUntil(std::string_view wanted) const {
    std::string seen;
    const auto end = Clock::now() + kTimeout;
    while (seen.find(wanted) == std::string::npos && Clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen;
  }

  // The wait status, or -1 if the probe has not ended in time.
  int waitForExit() {
    const auto end = Clock::now() + kTimeout;
    while (Clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  termios found_{};
};

struct KeyCase {
  std::string key;
  std::string reported;
};

TEST(TerminalConsoleOnATerminal, KeysArriveRawWithoutEchoAndTheTerminalIsGivenBackAtTheEnd) {
  const KeyCase keys[] = {
      {"\r", "K13;"},     // CR stays CR
      {"\n", "K10;"},     // LF stays LF
      {"\x1a", "K26;"},   // Ctrl-Z: a key, not a suspend
      {"\x1c", "K28;"},   // Ctrl-\: a key, not a quit
      {"\x16", "K22;"},   // Ctrl-V: no literal-next
      {"\x13", "K19;"},   // Ctrl-S: no flow control
      {"\x11", "K17;"},   // Ctrl-Q
      {"\x0f", "K15;"},   // Ctrl-O: no discard
      {"\x04", "K4;"},    // Ctrl-D: no end of file
      {"\x15", "K21;"},   // Ctrl-U: no line kill
      {"\x7f", "K127;"},  // DEL: no erase
      {"\xe9", "K233;"},  // the eighth bit is kept
      {"\x1b", "K27;"},
  };
  ProbeOnTerminal probe(std::string(std::size(keys), 'k'));
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForKeyMode(true));
  const termios keyMode = probe.settings();
  EXPECT_EQ(keyMode.c_lflag & (ICANON | ECHO), 0u) << describeSettings(keyMode);
  EXPECT_NE(keyMode.c_lflag & ISIG, 0u) << "Ctrl-C must still end the run";
  for (const auto& k : keys) {
    probe.type(k.key);
    // Exactly the report: an echo of the key would come before it.
    EXPECT_EQ(visible(probe.readUntil(k.reported)), visible(k.reported)) << "key " << visible(k.key);
  }
  const int status = probe.waitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_TRUE(sameSettings(probe.settings(), probe.found()))
      << describeSettings(probe.settings()) << " instead of " << describeSettings(probe.found());
}

struct SignalCase {
  const char* name;
  int signal;
  bool byCtrlC;
};

TEST(TerminalConsoleOnATerminal, ASignalThatEndsTheRunGivesTheTerminalBack) {
  const SignalCase cases[] = {
      {"SIGTERM", SIGTERM, false}, {"SIGINT from Ctrl-C", SIGINT, true}, {"SIGHUP", SIGHUP, false},
      {"SIGQUIT", SIGQUIT, false}, {"SIGABRT", SIGABRT, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeOnTerminal probe("k");
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(probe.waitForKeyMode(true));
    ASSERT_EQ(probe.settings().c_lflag & (ICANON | ECHO), 0u);
    if (c.byCtrlC) probe.type("\x03");
    else kill(probe.pid(), c.signal);
    const int status = probe.waitForExit();
    // The parent sees the signal itself as the cause.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << describeStatus(status);
    EXPECT_TRUE(sameSettings(probe.settings(), probe.found()))
        << describeSettings(probe.settings()) << " instead of " << describeSettings(probe.found());
    EXPECT_NE(probe.settings().c_lflag & ICANON, 0u);
    EXPECT_NE(probe.settings().c_lflag & ECHO, 0u);
  }
}

struct EndCase {
  const char* name;
  std::string operations;
  int exitStatus;
};

TEST(TerminalConsoleOnATerminal, AStopOrAnExitInKeyModeGivesTheTerminalBack) {
  const EndCase cases[] = {
      {"a stop diagnostic", "ks", 2},
      {"exit without the console's destructor", "ke", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeOnTerminal probe(c.operations);
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(probe.waitForKeyMode(true));
    probe.type("x");
    // The stop's own diagnostic may follow on the same terminal.
    const std::string seen = probe.readUntil("K120;");
    EXPECT_EQ(seen.substr(0, 5), "K120;") << seen;
    const int status = probe.waitForExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitStatus) << describeStatus(status);
    EXPECT_TRUE(sameSettings(probe.settings(), probe.found()))
        << describeSettings(probe.settings()) << " instead of " << describeSettings(probe.found());
  }
}

// A line read goes back to the settings found, echo and line editing included;
// the next key read goes raw again.
TEST(TerminalConsoleOnATerminal, LineReadsUseTheSettingsFoundAndKeyReadsGoRawAgain) {
  ProbeOnTerminal probe("klk");
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForKeyMode(true));
  probe.type("a");
  EXPECT_EQ(probe.readUntil("K97;"), "K97;");
  ASSERT_TRUE(probe.waitForKeyMode(false));
  EXPECT_TRUE(sameSettings(probe.settings(), probe.found())) << describeSettings(probe.settings());
  probe.type("xy\r");
  EXPECT_EQ(visible(probe.readUntil("Lxy;")), visible("xy\r\nLxy;"));  // the terminal's own echo
  ASSERT_TRUE(probe.waitForKeyMode(true));
  probe.type("\r");
  EXPECT_EQ(probe.readUntil("K13;"), "K13;");
  const int status = probe.waitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_TRUE(sameSettings(probe.settings(), probe.found())) << describeSettings(probe.settings());
}

// The console leaves a terminal it only writes to and reads lines from alone.
TEST(TerminalConsoleOnATerminal, LineReadsAloneNeverChangeTheTerminal) {
  ProbeOnTerminal probe("l");
  ASSERT_TRUE(probe.started());
  probe.type("0,500,0,300\r");
  EXPECT_EQ(visible(probe.readUntil("L0,500,0,300;")), visible("0,500,0,300\r\nL0,500,0,300;"));
  const int status = probe.waitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_TRUE(sameSettings(probe.settings(), probe.found()));
}

}  // namespace
