#pragma once
// A whole interactive run of the built karven on a pseudo-terminal, in a
// scratch directory that holds the shipped parameter screen, a monitor
// definition file naming the terminal type, and the survey fixtures.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/pty_run.h"

namespace karven::test_support {

// The control sequences of one terminal type, as the run must send them.
struct TerminalKind {
  const char* name;  // as the monitor definition file names it
  std::string (*moveTo)(int row, int column);
  std::string clearScreen;
  std::string blinkReverse;  // the status message while a file is converted
  std::string reverse;       // " End of File "
  std::string attributesOff;
};

inline void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << kind.name; }

inline std::string vt100Move(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}
inline std::string vt52Move(int row, int column) {
  return std::string("\x1bY") + static_cast<char>(row + 31) + static_cast<char>(column + 31);
}
inline std::string admMove(int row, int column) {
  return std::string("\x1b=") + static_cast<char>(row + 31) + static_cast<char>(column + 31);
}

inline const TerminalKind kVt100{"VT100", vt100Move, "\x1b[1;1H\x1b[2J", "\x1b[5;7m", "\x1b[7m", "\x1b[0m"};
// No blink on a VT52: reverse alone; the three attribute ends always.
inline const TerminalKind kVt52{"VT52", vt52Move, "\x1bH\x1bJ", "\x1bp", "\x1bp", "\x1b)\x1bO\x1bq"};
// No attributes at all on an ADM.
inline const TerminalKind kAdm{"ADM", admMove, std::string("\x1a\x1b=  "), "", "", ""};

inline constexpr const char* kSheet = "0,1000,0,600";

// Keys of the form; CR moves on to the next field.
inline const std::string kFinish = "\x06";   // Ctrl-F
inline const std::string kAbandon = "\x05";  // Ctrl-E

class KarvenSession {
 public:
  explicit KarvenSession(TerminalKind terminal = kVt100) : terminal_(std::move(terminal)) {
    const std::filesystem::path source(KARVEN_SOURCE_DIR);
    dir_.write("KUV/MONDEF.SYS", std::string(terminal.name) + "\r\nEGA\r\n");
    std::filesystem::copy_file(source / "KUV/KARVEN.SCN", dir_.file("KUV/KARVEN.SCN"));
    for (const auto& fixture : std::filesystem::directory_iterator(source / "tests/e2e/fixtures")) {
      std::filesystem::copy_file(fixture.path(), dir_.file(fixture.path().filename().string()));
    }
  }

  const ScratchDir& dir() const { return dir_; }
  const TerminalKind& terminal() const { return terminal_; }

  // The map-sheet prompt answered and confirmed, then the form shown.
  std::vector<TerminalStep> untilForm(const std::string& sheet = kSheet) const {
    return {
        {"Enter Map Sheet Boundaries, W,E,S,N", sheet + "\r"},
        {"Okay ? (Y/N)", "Y\r"},
        {terminal_.clearScreen, ""},
        {"Ctrl-U: clear", ""},
    };
  }

  // Wait for `shown`, then type `keys` to the form.
  static TerminalStep keys(std::string shown, std::string typed) { return {std::move(shown), std::move(typed), true}; }

  TerminalRun run(const std::vector<TerminalStep>& steps) const {
    return runOnTerminal(builtProgram("karven"), dir_.path(), steps);
  }

  // karven-convert on the same inputs in the same directory, into `output`.
  ProgramResult convert(const std::vector<std::string>& inputs, const std::string& output,
                        const std::string& sheet = kSheet) const {
    std::vector<std::string> args{"--sheet", sheet, "--output", output};
    args.insert(args.end(), inputs.begin(), inputs.end());
    return runProgram(builtProgram("karven-convert"), args, "", dir_.path());
  }

  // An expected output file, from tests/e2e/golden.
  static std::string golden(const std::string& name) {
    std::ifstream in(std::filesystem::path(KARVEN_SOURCE_DIR) / "tests/e2e/golden" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The error line's text, as SCEROR writes it: bell, move, text.
  std::string errorLine(const std::string& text) const { return "\a" + terminal_.moveTo(24, 1) + text; }

 private:
  TerminalKind terminal_;
  ScratchDir dir_;
};

}  // namespace karven::test_support
