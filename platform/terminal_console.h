#pragma once
// The console on standard input and output. When standard input is a
// terminal, key reads run in raw mode and line reads in the canonical mode the
// terminal was found in; the settings found are given back however the
// program ends (normal end, a stop, SIGINT, SIGTERM, SIGHUP).
#include "platform/console.h"

namespace karven::platform {

class TerminalConsole final : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;  // gives the terminal back

  void putByte(std::uint8_t byte) override;
  std::uint8_t getKey() override;
  std::string readLine() override;
  void writeLine(std::string_view text) override;

  // Gives the terminal back as it was found (also done by the destructor).
  void restore();
};

}  // namespace karven::platform
