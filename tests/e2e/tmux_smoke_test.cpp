// One run as a person sees it: karven in a tmux pane of 24 by 80, keys sent
// to the pane, the pane's text read back after the run and checked where the
// header values and the closing message must stand. The run ends with the
// cursor on a fresh line below the form, which has moved up one line for it.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/program_run.h"

namespace karven {
namespace {

using test_support::builtProgram;
using test_support::runProgram;
using test_support::ScratchDir;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(15);

std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// A tmux server of our own, on a socket at the given path, without any
// configuration; killed with the object, and with it the pane's program.
class TmuxPane {
 public:
  TmuxPane(std::string tmux, std::string socket) : tmux_(std::move(tmux)), socket_(std::move(socket)) {}
  ~TmuxPane() { tmux({"kill-server"}); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // tmux runs `command` through the shell in a pane of 80 columns by 24 lines.
  bool start(const std::string& command) {
    return tmux({"new-session", "-d", "-x", "80", "-y", "24", "-s", "run", command}).exitStatus == 0;
  }
  void sendText(const std::string& text) { tmux({"send-keys", "-t", "run", "-l", text}); }
  void sendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args{"send-keys", "-t", "run"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux(args);
  }
  // Where the cursor stands, counted from 1 as the form counts.
  std::pair<int, int> cursor() {
    const std::string place = tmux({"display-message", "-p", "-t", "run", "#{cursor_y} #{cursor_x}"}).out;
    std::stringstream numbers(place);
    int y = -1, x = -1;
    numbers >> y >> x;
    return {y + 1, x + 1};
  }
  // The pane's 24 lines, trailing blanks dropped by tmux.
  std::vector<std::string> lines() {
    std::vector<std::string> rows;
    std::stringstream text(tmux({"capture-pane", "-p", "-t", "run"}).out);
    std::string row;
    while (std::getline(text, row)) rows.push_back(row);
    return rows;
  }
  bool waitForText(const std::string& text) {
    for (const auto end = Clock::now() + kTimeout; Clock::now() < end;) {
      for (const std::string& row : lines()) {
        if (row.find(text) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Keys typed before the program reads them raw would go through the line discipline.
  bool waitForKeyMode() {
    const std::string tty = tmux({"display-message", "-p", "-t", "run", "#{pane_tty}"}).out;
    const int fd = open(tty.substr(0, tty.find('\n')).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    bool raw = false;
    for (const auto end = Clock::now() + kTimeout; !raw && Clock::now() < end;) {
      termios t{};
      raw = tcgetattr(fd, &t) == 0 && (t.c_lflag & ICANON) == 0;
      if (!raw) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(fd);
    return raw;
  }

 private:
  test_support::ProgramResult tmux(std::vector<std::string> args) {
    // Not nested in a tmux the tests may be running in.
    args.insert(args.begin(), {"-u", "TMUX", tmux_, "-S", socket_, "-f", "/dev/null"});
    return runProgram("/usr/bin/env", args, "", "/", 20);
  }

  std::string tmux_;
  std::string socket_;
};

// The text of a screen place, blanks included.
std::string cell(const std::vector<std::string>& rows, int row, int column, int width) {
  if (row < 1 || static_cast<std::size_t>(row) > rows.size()) return "<no line " + std::to_string(row) + ">";
  std::string line = rows[static_cast<std::size_t>(row - 1)];
  line.resize(80, ' ');
  return line.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(width));
}

TEST(TmuxSmoke, APersonSeesTheHeaderInItsFieldsAndTheClosingMessageAboveAFreshLine) {
  const std::string tmux = onPath("tmux");
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  // The shipped parameter screen, a VT100 monitor definition file and the
  // survey fixtures.
  ScratchDir dir;
  dir.write("KUV/MONDEF.SYS", "VT100\r\nEGA\r\n");
  dir.copyFromSource("KUV/KARVEN.SCN", "KUV/KARVEN.SCN");
  dir.copyFromSource("tests/e2e/fixtures", ".");
  TmuxPane pane(tmux, dir.file("tmux.socket"));
  // The pane stays open after the run, showing what the run left.
  ASSERT_TRUE(pane.start("cd " + dir.path() + " && " + builtProgram("karven") +
                         "; echo $? > STATUS; exec sleep 300"));
  ASSERT_TRUE(pane.waitForText("Enter Map Sheet Boundaries, W,E,S,N"));
  pane.sendText("0,1000,0,600");
  pane.sendKeys({"Enter"});
  ASSERT_TRUE(pane.waitForText("Okay ? (Y/N)"));
  pane.sendText("Y");
  pane.sendKeys({"Enter"});
  ASSERT_TRUE(pane.waitForText("Ctrl-U: clear"));
  ASSERT_TRUE(pane.waitForKeyMode());
  pane.sendText("ALPHA");
  pane.sendKeys({"Enter", "Enter", "Enter", "Enter", "Enter", "Enter"});
  pane.sendText("OUT");
  pane.sendKeys({"Enter", "C-f"});
  ASSERT_TRUE(pane.waitForText("Normal end to DORVALE")) << ::testing::PrintToString(pane.lines());
  for (const auto end = Clock::now() + kTimeout; dir.read("STATUS").empty() && Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  const std::vector<std::string> rows = pane.lines();
  SCOPED_TRACE(::testing::PrintToString(rows));
  ASSERT_EQ(rows.size(), 24u);
  // Each form line one above its own row.
  EXPECT_EQ(cell(rows, 2, 19, 50), "ALPHA.KUV" + std::string(41, '_'));
  EXPECT_EQ(cell(rows, 7, 25, 10), "___56012.4");
  EXPECT_EQ(cell(rows, 8, 19, 50), "OUT.XYZ" + std::string(43, '_'));
  EXPECT_EQ(cell(rows, 10, 18, 20), "PROTON G856         ");
  EXPECT_EQ(cell(rows, 10, 60, 20), "BASE REMOVED        ");
  EXPECT_EQ(cell(rows, 13, 60, 20), "R OKAFOR            ");
  EXPECT_EQ(cell(rows, 14, 18, 26), "MOUNT KARVEN              ");
  EXPECT_EQ(cell(rows, 16, 18, 24), "14-MAR-1991             ");
  EXPECT_EQ(cell(rows, 18, 18, 32), "__412350.0 __123400.0 ______30.0");
  EXPECT_EQ(cell(rows, 20, 12, 5), "    2");  // lines read
  // The closing message alone on its line: the status message was erased.
  EXPECT_EQ(rows[22], "Program Terminated - Normal end to DORVALE");
  // The last line empty, the cursor at its start: where the shell's prompt goes.
  EXPECT_EQ(rows[23], "");
  EXPECT_EQ(pane.cursor(), std::make_pair(24, 1));
  EXPECT_EQ(dir.read("STATUS"), "0\n");
}

}  // namespace
}  // namespace karven
