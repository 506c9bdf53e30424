// Whole runs of the built programs, one folder of data per case under
// tests/e2e/cases (see case_file.h): each runs in a scratch directory of its
// own, karven on a pseudo-terminal when the case names a terminal type, and
// what it leaves is compared byte for byte. A new case is a new folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/case_file.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_run.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

namespace fs = std::filesystem;
using test_support::CaseFile;
using test_support::CaseStep;
using test_support::ScreenCheck;
using test_support::TerminalKind;
using test_support::TerminalRun;
using test_support::visible;

const fs::path kCases = fs::path(KARVEN_SOURCE_DIR) / "tests/e2e/cases";

std::optional<std::string> contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run: a case folder, on one terminal type or through pipes.
struct CaseRun {
  std::string folder;
  std::string terminal;  // empty: through pipes
  std::string testName;
};

void PrintTo(const CaseRun& run, std::ostream* out) {
  *out << run.folder << (run.terminal.empty() ? "" : " on " + run.terminal);
}

// The folders found, each once for every terminal type its case names. A
// case file that does not parse still gets its run, which then fails.
std::vector<CaseRun> findCases() {
  std::vector<std::string> folders;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kCases, ec)) {
    if (entry.is_directory() && fs::exists(entry.path() / "case")) folders.push_back(entry.path().filename());
  }
  std::sort(folders.begin(), folders.end());
  std::vector<CaseRun> runs;
  for (const std::string& folder : folders) {
    std::string name = folder;
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    std::vector<std::string> terminals;
    try {
      terminals = test_support::parseCaseFile(contentsOf(kCases / folder / "case").value_or("")).terminals;
    } catch (const std::exception&) {
    }
    if (terminals.size() <= 1) {
      runs.push_back({folder, terminals.empty() ? "" : terminals[0], name});
      continue;
    }
    for (const std::string& t : terminals) runs.push_back({folder, t, name + "_" + t});
  }
  return runs;
}

// Checks the bytes a file holds.
void expectFile(const test_support::ScratchDir& dir, const std::string& name, const std::optional<std::string>& want,
                const std::string& from) {
  ASSERT_TRUE(want.has_value()) << "cannot read " << from;
  ASSERT_TRUE(dir.exists(name)) << name << " was not left";
  EXPECT_EQ(visible(dir.read(name)), visible(*want)) << name << ", against " << from;
}

::testing::AssertionResult passes(const ScreenCheck& check, const std::vector<std::string>& texts,
                                  const std::string& output) {
  using Kind = ScreenCheck::Kind;
  const std::string& text = texts.front();
  std::size_t count = 0;
  for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
  switch (check.kind) {
    case Kind::shows:
      if (count > 0) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "the terminal never got " << visible(text);
    case Kind::showsOnce:
      if (count == 1) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "the terminal got " << visible(text) << " " << count << " times";
    case Kind::neverShows:
      if (count == 0) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "the terminal got " << visible(text);
    case Kind::endsWith:
      if (output.size() >= text.size() && output.compare(output.size() - text.size(), text.size(), text) == 0) {
        return ::testing::AssertionSuccess();
      }
      return ::testing::AssertionFailure() << "the output does not end with " << visible(text);
    case Kind::showsInOrder: {
      std::size_t from = 0;
      for (const std::string& next : texts) {
        const std::size_t at = output.find(next, from);
        if (at == std::string::npos) {
          return ::testing::AssertionFailure() << "after byte " << from << " the terminal never got " << visible(next);
        }
        from = at + next.size();
      }
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "unknown check";
}

// NAME, in the directory the run is in, replaced by a symbolic link to
// TARGET; names are "NAME TARGET".
void makeLink(const fs::path& runIn, const std::string& names) {
  const std::size_t blank = names.find(' ');
  const fs::path name = runIn / names.substr(0, blank);
  std::error_code ignored;
  fs::remove(name, ignored);
  fs::create_directories(name.parent_path());
  fs::create_symlink(names.substr(blank + 1), name);
}

class WholeRun : public ::testing::TestWithParam<CaseRun> {};

// What a run wrote, with the paths that differ from run to run written as
// the case files write them: the share folder first, as it may lie inside
// the scratch directory.
std::string withPlaceholders(std::string text, const std::string& share, const std::string& scratch) {
  for (const auto& [path, name] : {std::pair<std::string, std::string>{share, "$SHARE"}, {scratch, "$SCRATCH"}}) {
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + name.size())) {
      text.replace(at, path.size(), name);
    }
  }
  return text;
}

// The programs of the run: the built ones, or those installed into the scratch directory.
std::string programIn(const CaseFile& c, const test_support::ScratchDir& dir, const std::string& name) {
  if (c.install.empty()) return test_support::builtProgram(name);
  return (fs::path(dir.path()) / c.install / "bin" / name).string();
}

// Installs the build, as a person would, into the scratch directory's prefix.
::testing::AssertionResult install(const CaseFile& c, const test_support::ScratchDir& dir) {
  const std::string prefix = (fs::path(dir.path()) / c.install).string();
  const auto r = test_support::runProgram(KARVEN_CMAKE_COMMAND, {"--install", KARVEN_BINARY_DIR, "--prefix", prefix},
                                          "", dir.path());
  if (r.exitStatus == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cmake --install failed:\n" << r.out << r.err;
}

TEST_P(WholeRun, Case) {
  const CaseRun& param = GetParam();
  const fs::path folder = kCases / param.folder;
  CaseFile c;
  try {
    c = test_support::parseCaseFile(contentsOf(folder / "case").value_or(""));
  } catch (const std::exception& e) {
    FAIL() << (folder / "case").string() << ": " << e.what();
  }
  const TerminalKind* terminal = param.terminal.empty() ? nullptr : test_support::terminalKind(param.terminal);
  const auto expand = [&](const std::string& text) { return test_support::expandNotation(text, terminal); };

  test_support::ScratchDir dir;
  for (const auto& copy : c.copies) dir.copyFromSource(copy.source, copy.name);
  if (fs::is_directory(folder / "files")) {
    fs::copy(folder / "files", dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  const fs::path runIn = fs::path(dir.path()) / c.in;
  fs::create_directories(runIn);
  for (const std::string& fifo : c.fifos) {
    fs::create_directories((runIn / fifo).parent_path());
    ASSERT_EQ(mkfifo((runIn / fifo).c_str(), 0644), 0) << fifo << ": " << std::strerror(errno);
  }
  if (terminal != nullptr && c.monitorFile != "none") {
    const std::string monitor = c.monitorFile.empty() ? (fs::path(c.in) / "KUV/MONDEF.SYS").string() : c.monitorFile;
    dir.write(monitor, std::string(terminal->name) + "\r\nEGA\r\n");
  }
  if (!c.install.empty()) {
    ASSERT_TRUE(install(c, dir));
  }
  const std::string program = programIn(c, dir, c.program);
  const std::string share =
      (fs::path(program).parent_path() / KARVEN_INSTALLED_KUV).lexically_normal().string();
  const auto placed = [&](const std::string& text) { return withPlaceholders(text, share, dir.path()); };
  // The developer's own setting must not reach the runs.
  std::vector<std::string> given;
  try {
    for (const std::string& setting : c.environment) given.push_back(test_support::expandNotation(setting, nullptr));
  } catch (const std::exception& e) {
    FAIL() << (folder / "case").string() << ": " << e.what();
  }
  const std::vector<std::string> environment = test_support::environmentWith(given, {"KARVEN_KUV"});
  const int wantedSignal = c.signal.empty() ? 0 : SIGINT;
  test_support::ChildSetup setup;
  setup.closedDescriptors = c.closed;
  if (c.fileSizeLimit) setup.fileSizeLimit = static_cast<rlim_t>(*c.fileSizeLimit);

  if (terminal != nullptr) {
    std::vector<test_support::TerminalStep> steps;
    std::vector<std::vector<std::string>> screen;
    try {
      for (const CaseStep& step : c.steps) {
        if (step.kind == CaseStep::Kind::link) {
          steps.push_back({"", "", false, [&runIn, names = step.text](auto&) { makeLink(runIn, names); }});
          continue;
        }
        const std::string bytes = expand(step.text);
        if (step.kind == CaseStep::Kind::wait) steps.push_back({bytes, "", false, {}});
        else steps.push_back({"", bytes, step.kind == CaseStep::Kind::keys, {}});
      }
      for (const ScreenCheck& check : c.screen) {
        screen.emplace_back();
        for (const std::string& text : check.texts) screen.back().push_back(expand(text));
      }
    } catch (const std::exception& e) {
      FAIL() << (folder / "case").string() << ": " << e.what();
    }
    test_support::TerminalOptions options;
    options.columns = c.columns;
    options.lines = c.lines;
    options.environment = environment;
    options.ownEnvironment = true;
    options.setup = setup;
    TerminalRun run = test_support::runOnTerminal(program, runIn.string(), steps, options);
    ASSERT_TRUE(run.ended()) << run.describe();
    run.output = placed(run.output);
    EXPECT_EQ(run.exitStatus, c.signal.empty() ? c.status : -1) << run.describe();
    EXPECT_EQ(run.signal, wantedSignal) << run.describe();
    EXPECT_TRUE(run.terminalGivenBack) << run.describe();
    for (std::size_t i = 0; i < c.screen.size(); ++i) {
      EXPECT_TRUE(passes(c.screen[i], screen[i], run.output)) << "(" << c.screen[i].texts.front() << ")\n"
                                                              << run.describe();
    }
  } else {
    for (const CaseStep& step : c.steps) {
      if (step.kind == CaseStep::Kind::link) makeLink(runIn, step.text);
    }
    const auto r = test_support::runProgram(program, c.args, contentsOf(folder / "stdin").value_or(""),
                                            runIn.string(), 60, &environment, setup);
    EXPECT_EQ(r.signal, wantedSignal);
    EXPECT_EQ(r.exitStatus, c.signal.empty() ? c.status : -1) << r.err;
    EXPECT_EQ(visible(placed(r.out)), visible(contentsOf(folder / "expected.stdout").value_or("")))
        << "standard output";
    EXPECT_EQ(visible(placed(r.err)), visible(contentsOf(folder / "expected.stderr").value_or("")))
        << "standard error";
  }

  if (!c.after.empty()) {
    const std::vector<std::string> args(c.after.begin() + 1, c.after.end());
    const auto r = test_support::runProgram(programIn(c, dir, c.after[0]), args, "", runIn.string(), 60, &environment);
    EXPECT_EQ(r.exitStatus, c.afterStatus) << "after: " << c.after[0] << "\n" << r.err;
  }
  const test_support::ScratchDir& left = dir;
  // Names of what the run left are taken in the directory it ran in.
  const auto name = [&](const std::string& n) { return (fs::path(c.in) / n).string(); };
  if (fs::is_directory(folder / "expected")) {
    for (const auto& entry : fs::recursive_directory_iterator(folder / "expected")) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = fs::relative(entry.path(), folder / "expected").string();
      expectFile(left, name(relative), contentsOf(entry.path()), "expected/" + relative);
    }
  }
  for (const auto& e : c.expected) {
    expectFile(left, name(e.name), contentsOf(fs::path(KARVEN_SOURCE_DIR) / e.source), e.source);
  }
  for (const std::string& n : c.unchanged) expectFile(left, name(n), contentsOf(folder / "files" / n), "files/" + n);
  for (const std::string& n : c.absent) EXPECT_FALSE(left.exists(name(n))) << n << " must not exist";
  for (const auto& s : c.same) {
    ASSERT_TRUE(left.exists(name(s.name))) << s.name;
    ASSERT_TRUE(left.exists(name(s.source))) << s.source;
    EXPECT_EQ(visible(left.read(name(s.name))), visible(left.read(name(s.source)))) << s.name << " and " << s.source;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeRun, ::testing::ValuesIn(findCases()),
                         [](const ::testing::TestParamInfo<CaseRun>& info) { return info.param.testName; });

}  // namespace
}  // namespace karven
