#pragma once
// The console on standard input and output. When standard input is a
// terminal, key reads run in raw mode and line reads in the canonical mode the
// terminal was found in; the settings found are given back however the
// program ends (normal end, a stop, any signal that ends the process), and
// while it is stopped for job control. What is written is held and sent with
// one write per flush: before every read, when the buffer is full, and when
// the program flushes. A write failure stops the run: the program ignores
// SIGPIPE so that a closed reader gives one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace karven::platform {

struct TerminalModes;

class TerminalConsole final : public Console {
 public:
  // What is held before it is sent unasked: a pipe's worth. Each write wakes
  // the terminal's reader, which then shares the processor with the
  // conversion; the run sends a slow survey's lines in time itself.
  static constexpr std::size_t kHeldBytes = 65536;

  TerminalConsole();
  // The console on other descriptors (tests drive it through pipes).
  TerminalConsole(int input, int output);
  ~TerminalConsole() override;  // gives the terminal back
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void putByte(std::uint8_t byte) override;
  void putBytes(std::string_view bytes) override;
  std::uint8_t getKey() override;
  std::string readLine() override;
  void writeLine(std::string_view text) override;
  void flush() override;
  // Also done by the destructor, after a flush whose failure it leaves unsaid.
  void restore() override;
  // Asked of standard output when it is a terminal.
  std::optional<ConsoleSize> size() const override;

 private:
  std::uint8_t readKey();
  void enterKeyMode();
  void enterLineMode();
  void writeAll(const char* bytes, std::size_t count);

  int input_;
  int output_;
  bool skipLf_ = false;
  bool firstLine_ = true;
  std::array<char, kHeldBytes> held_;  // written, not yet sent
  std::size_t heldCount_ = 0;
  std::unique_ptr<TerminalModes> modes_;  // only when input is a terminal
};

}  // namespace karven::platform
