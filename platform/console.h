#pragma once
// What the terminal and keyboard give the program. The real one holds what
// is written until it is flushed (before every read, and by the program
// before a pause, a stop and its end), and never reads ahead, so a script
// can pipe the prompt's answers and the form's keys as one byte stream;
// tests replace it with a recorder of bytes and a script of keys.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karven {

struct ConsoleSize {
  int columns = 0;
  int lines = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // One byte to the terminal, in call order.
  virtual void putByte(std::uint8_t byte) = 0;

  // The bytes to the terminal as putByte would send them one by one.
  virtual void putBytes(std::string_view bytes) {
    for (const char c : bytes) putByte(static_cast<std::uint8_t>(c));
  }

  // One key, waiting, without echo. End of input stops the run. After the
  // program was stopped and continued, kContinuedKey.
  virtual std::uint8_t getKey() = 0;

  // One typed line without its ending. End of input stops the run.
  virtual std::string readLine() = 0;

  // A console line: begins a new line (CR LF), then the text.
  virtual void writeLine(std::string_view text) = 0;

  // Everything written so far sent to the terminal; a failure stops the run.
  virtual void flush() {}

  // Gives the terminal back as it was found; nothing for a console that
  // never changed it.
  virtual void restore() {}

  // The terminal's columns and lines, when it is one that reports them.
  virtual std::optional<ConsoleSize> size() const { return std::nullopt; }
};

// What getKey gives once the program was stopped and continued: Ctrl-A, the
// form's key that draws the whole screen again.
inline constexpr std::uint8_t kContinuedKey = 0x01;

// The console lines' break, as on the original system's console.
inline constexpr std::string_view kConsoleLineBreak = "\r\n";

}  // namespace karven
