#pragma once
// The control sequences of each terminal type, as a run must send them, and
// the sequences of its cursor and PF keys.
#include <ostream>
#include <string>

namespace karven::test_support {

struct TerminalKind {
  const char* name;  // as the monitor definition file names it
  std::string (*moveTo)(int row, int column);
  std::string clearScreen;
  std::string blinkReverse;  // the status message while a file is converted
  std::string reverse;       // " End of File "
  std::string attributesOff;
  std::string up, down, left, right;  // the cursor keys
  std::string pf[4];                  // PF1 to PF4; none on an ADM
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

inline const TerminalKind kVt100{"VT100", vt100Move, "\x1b[1;1H\x1b[2J", "\x1b[5;7m", "\x1b[7m", "\x1b[0m",
                                 "\x1b[A", "\x1b[B", "\x1b[D", "\x1b[C",
                                 {"\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS"}};
// No blink on a VT52: reverse alone; the three attribute ends always.
inline const TerminalKind kVt52{"VT52", vt52Move, "\x1bH\x1bJ", "\x1bp", "\x1bp", "\x1b)\x1bO\x1bq",
                                "\x1b" "A", "\x1b" "B", "\x1b" "D", "\x1b" "C",
                                {"\x1bP", "\x1bQ", "\x1bR", "\x1bS"}};
// No attributes at all on an ADM; its cursor keys are control keys.
inline const TerminalKind kAdm{"ADM", admMove, std::string("\x1a\x1b=  "), "", "", "", "\x0b", "\x0a", "\x08", "\x0c",
                               {}};

inline const TerminalKind* terminalKind(const std::string& name) {
  for (const TerminalKind* kind : {&kVt100, &kVt52, &kAdm}) {
    if (name == kind->name) return kind;
  }
  return nullptr;
}

}  // namespace karven::test_support
