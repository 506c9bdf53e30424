// Whole runs of the built programs, one folder of data per case under
// tests/e2e/cases (see case_file.h): each runs in a scratch directory of its
// own, karven on a pseudo-terminal when the case names a terminal type, and
// what it leaves is compared byte for byte. A new case is a new folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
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

// NAME replaced by a symbolic link to TARGET; names are "NAME TARGET".
void makeLink(const test_support::ScratchDir& dir, const std::string& names) {
  const std::size_t blank = names.find(' ');
  const fs::path name = dir.file(names.substr(0, blank));
  std::error_code ignored;
  fs::remove(name, ignored);
  fs::create_symlink(names.substr(blank + 1), name);
}

// OTHER's first bytes, up to where one of its records ends.
::testing::AssertionResult holdsFirstRecords(const std::string& bytes, const std::string& other) {
  if (other.compare(0, bytes.size(), bytes) != 0 || bytes.size() > other.size()) {
    return ::testing::AssertionFailure() << "its bytes are not the first bytes of the other";
  }
  if (!bytes.empty() && !bytes.ends_with("\r\n")) {
    return ::testing::AssertionFailure() << "it ends inside a record: " << visible(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 30)));
  }
  return ::testing::AssertionSuccess();
}

class WholeRun : public ::testing::TestWithParam<CaseRun> {};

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
  if (terminal != nullptr) dir.write("KUV/MONDEF.SYS", std::string(terminal->name) + "\r\nEGA\r\n");

  const std::string program = test_support::builtProgram(c.program);
  test_support::ChildSetup setup;
  setup.closedDescriptors = c.closed;
  if (c.fileSizeLimit) setup.fileSizeLimit = static_cast<rlim_t>(*c.fileSizeLimit);
  if (terminal != nullptr) {
    std::vector<test_support::TerminalStep> steps;
    std::vector<std::vector<std::string>> screen;
    try {
      for (const CaseStep& step : c.steps) {
        if (step.kind == CaseStep::Kind::link) {
          steps.push_back({"", "", false, [&dir, names = step.text](auto&) { makeLink(dir, names); }});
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
    options.setup = setup;
    const TerminalRun run = test_support::runOnTerminal(program, dir.path(), steps, options);
    ASSERT_TRUE(run.ended()) << run.describe();
    EXPECT_EQ(run.exitStatus, c.status) << run.describe();
    EXPECT_TRUE(run.terminalGivenBack) << run.describe();
    for (std::size_t i = 0; i < c.screen.size(); ++i) {
      EXPECT_TRUE(passes(c.screen[i], screen[i], run.output)) << "(" << c.screen[i].texts.front() << ")\n"
                                                              << run.describe();
    }
  } else {
    for (const CaseStep& step : c.steps) {
      if (step.kind == CaseStep::Kind::link) makeLink(dir, step.text);
    }
    const auto r =
        test_support::runProgram(program, c.args, contentsOf(folder / "stdin").value_or(""), dir.path(), 60, setup);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitStatus, c.status) << r.err;
    EXPECT_EQ(visible(r.out), visible(contentsOf(folder / "expected.stdout").value_or(""))) << "standard output";
    EXPECT_EQ(visible(r.err), visible(contentsOf(folder / "expected.stderr").value_or(""))) << "standard error";
  }

  if (!c.after.empty()) {
    const std::vector<std::string> args(c.after.begin() + 1, c.after.end());
    const auto r = test_support::runProgram(test_support::builtProgram(c.after[0]), args, "", dir.path());
    EXPECT_EQ(r.exitStatus, c.afterStatus) << "after: " << c.after[0] << "\n" << r.err;
  }
  if (fs::is_directory(folder / "expected")) {
    for (const auto& entry : fs::recursive_directory_iterator(folder / "expected")) {
      if (!entry.is_regular_file()) continue;
      const std::string name = fs::relative(entry.path(), folder / "expected").string();
      expectFile(dir, name, contentsOf(entry.path()), "expected/" + name);
    }
  }
  for (const auto& e : c.expected) {
    expectFile(dir, e.name, contentsOf(fs::path(KARVEN_SOURCE_DIR) / e.source), e.source);
  }
  for (const std::string& name : c.unchanged) expectFile(dir, name, contentsOf(folder / "files" / name), "files/" + name);
  for (const std::string& name : c.absent) EXPECT_FALSE(dir.exists(name)) << name << " must not exist";
  for (const auto& s : c.same) {
    ASSERT_TRUE(dir.exists(s.name)) << s.name;
    ASSERT_TRUE(dir.exists(s.source)) << s.source;
    EXPECT_EQ(visible(dir.read(s.name)), visible(dir.read(s.source))) << s.name << " and " << s.source;
  }
  for (const auto& f : c.firstRecords) {
    ASSERT_TRUE(dir.exists(f.name)) << f.name;
    ASSERT_TRUE(dir.exists(f.source)) << f.source;
    EXPECT_TRUE(holdsFirstRecords(dir.read(f.name), dir.read(f.source))) << f.name << " against " << f.source;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeRun, ::testing::ValuesIn(findCases()),
                         [](const ::testing::TestParamInfo<CaseRun>& info) { return info.param.testName; });

}  // namespace
}  // namespace karven
