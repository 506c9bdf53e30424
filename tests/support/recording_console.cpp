// RecordingConsole's key and line reads and line writes, and visible() for the bytes it recorded.
#include "tests/support/recording_console.h"

#include <cstdio>

#include "platform/stop.h"

namespace karven::test_support {

std::uint8_t RecordingConsole::getKey() {
  if (skipLf_ && next_ < script_.size() && script_[next_] == '\n') ++next_;
  skipLf_ = false;
  if (next_ >= script_.size()) stopRun("end of input on the console (test script exhausted)");
  return static_cast<std::uint8_t>(script_[next_++]);
}

// Same line rule as the real console: a line ends at LF, CR or CR LF.
std::string RecordingConsole::readLine() {
  if (skipLf_ && next_ < script_.size() && script_[next_] == '\n') ++next_;
  skipLf_ = false;
  if (next_ >= script_.size()) stopRun("end of input on the console (test script exhausted)");
  std::string line;
  while (next_ < script_.size()) {
    const char c = script_[next_++];
    if (c == '\n') return line;
    if (c == '\r') {
      skipLf_ = true;
      return line;
    }
    line.push_back(c);
  }
  return line;
}

void RecordingConsole::writeLine(std::string_view text) {
  output_.append(kConsoleLineBreak);
  output_.append(text);
}

std::string visible(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    switch (c) {
      case 27: out += "\\e"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case 7: out += "\\a"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 32 || c >= 127) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out;
}

}  // namespace karven::test_support
