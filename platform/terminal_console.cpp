// TerminalConsole: key and line modes on a terminal, waiting reads, and writes held until a flush.
#include "platform/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/interrupt.h"
#include "platform/signals.h"
#include "platform/stop.h"
#include "platform/terminal_restore.h"

namespace karven::platform {

// The settings the terminal was found in (line mode) and those key reads use.
struct TerminalModes {
  termios found{};
  termios keys{};
  bool inKeyMode = false;
};

namespace {

// No typed answer comes near this; the rest of a longer line is read and
// dropped so that endless input without a line end cannot exhaust memory.
constexpr std::size_t kMaxLineLength = 65536;

// Raw keys: no line editing, no echo, CR stays 13, no flow control and no
// literal-next; Ctrl-C still interrupts, but Ctrl-Z and Ctrl-\ arrive as keys.
// Output is left unprocessed so the form's bytes reach the terminal as sent.
termios keyModeOf(const termios& found) {
  termios keys = found;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  keys.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP);
  keys.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  keys.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
  keys.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  keys.c_cc[VQUIT] = _POSIX_VDISABLE;
  keys.c_cc[VLNEXT] = _POSIX_VDISABLE;
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  return keys;
}

bool setModes(int fd, const termios& modes) {
  for (;;) {
    // TCSANOW: never discard typed-ahead input, never wait on output.
    if (tcsetattr(fd, TCSANOW, &modes) == 0) return true;
    if (errno != EINTR) return false;
  }
}

[[noreturn]] void stopOnSystemError(const char* what) {
  stopRun(std::string(what) + ": " + std::strerror(errno));
}

// Waits until fd is ready; false when a signal broke the wait. Ctrl-C
// during the wait ends it with an Interrupted.
bool waitUntilReady(int fd, short events) {
  pollfd p{fd, events, 0};
  return pollUnlessInterrupted(&p, 1, std::chrono::nanoseconds(-1)) >= 0 || errno != EINTR;
}

enum class ByteRead { byte, end, interrupted };

// One byte, the end of input, or a signal that broke the wait. The wait
// comes first, so that Ctrl-C typed before the key is read is never waited
// through.
ByteRead readOneByte(int fd, std::uint8_t& byte) {
  for (;;) {
    if (!waitUntilReady(fd, POLLIN)) return ByteRead::interrupted;
    const ssize_t n = read(fd, &byte, 1);
    if (n == 1) return ByteRead::byte;
    if (n == 0) return ByteRead::end;
    if (errno == EINTR) return ByteRead::interrupted;
    if (errno == EAGAIN || errno == EWOULDBLOCK) continue;
    stopOnSystemError("cannot read standard input");
  }
}

// A UTF-8 byte-order mark, which editors put before the first line of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TerminalConsole::TerminalConsole() : TerminalConsole(STDIN_FILENO, STDOUT_FILENO) {}

TerminalConsole::TerminalConsole(int input, int output) : input_(input), output_(output) {
  termios found{};
  if (isatty(input_) && tcgetattr(input_, &found) == 0) {
    modes_ = std::make_unique<TerminalModes>();
    modes_->found = found;
    modes_->keys = keyModeOf(found);
  }
}

TerminalConsole::~TerminalConsole() { restore(); }

void TerminalConsole::flush() {
  if (heldCount_ == 0) return;
  // Emptied first: after a failed write the bytes are not sent again.
  const std::size_t count = std::exchange(heldCount_, 0);
  writeAll(held_.data(), count);
}

std::optional<ConsoleSize> TerminalConsole::size() const {
  winsize w{};
  if (!isatty(output_) || ioctl(output_, TIOCGWINSZ, &w) != 0) return std::nullopt;
  // A terminal that does not know its size says 0 for both; one that says 0
  // for only one has a size, and one the form cannot use.
  if (w.ws_col == 0 && w.ws_row == 0) return std::nullopt;
  return ConsoleSize{w.ws_col, w.ws_row};
}

void TerminalConsole::restore() {
  try {
    flush();
  } catch (const Stop&) {
    // The terminal takes no more; what matters now is its modes.
  }
  if (!modes_ || !modes_->inKeyMode) return;
  setModes(input_, modes_->found);  // nothing better to do if the terminal is gone
  modes_->inKeyMode = false;
  dropTerminalRestore();
}

void TerminalConsole::enterKeyMode() {
  if (!modes_ || modes_->inKeyMode) return;
  holdTerminalRestore(input_, modes_->found, modes_->keys);
  if (!setModes(input_, modes_->keys)) {
    const int error = errno;
    dropTerminalRestore();
    errno = error;
    stopOnSystemError("cannot set standard input to key mode");
  }
  modes_->inKeyMode = true;
}

void TerminalConsole::enterLineMode() {
  if (!modes_ || !modes_->inKeyMode) return;
  if (!setModes(input_, modes_->found)) stopOnSystemError("cannot set standard input to line mode");
  modes_->inKeyMode = false;
  dropTerminalRestore();
}

// A key, or the key that has the screen drawn again once the program was
// stopped and continued: the screen may show anything by then.
std::uint8_t TerminalConsole::readKey() {
  for (;;) {
    const ContinueHeld held;
    if (takeContinued()) return kContinuedKey;
    std::uint8_t byte = 0;
    switch (readOneByte(input_, byte)) {
      case ByteRead::byte:
        return byte;
      case ByteRead::end:
        stopRun("end of input on standard input");
      case ByteRead::interrupted:
        stopIfSignalled();
        break;
    }
  }
}

std::uint8_t TerminalConsole::getKey() {
  flush();
  enterKeyMode();
  const bool skipLf = std::exchange(skipLf_, false);
  std::uint8_t key = readKey();
  if (skipLf && key == '\n') key = readKey();
  return key;
}

// A line ends at LF, CR or CR LF. After a CR the LF is left for the next read
// to skip: waiting for it could block a driver that waits for our output.
std::string TerminalConsole::readLine() {
  flush();
  enterLineMode();
  bool skipLf = std::exchange(skipLf_, false);
  std::string line;
  bool readAny = false;
  const bool first = std::exchange(firstLine_, false);
  for (;;) {
    std::uint8_t byte = 0;
    const ByteRead read = readOneByte(input_, byte);
    if (read == ByteRead::interrupted) {
      stopIfSignalled();
      continue;
    }
    if (read == ByteRead::end) {
      if (!readAny) stopRun("end of input on standard input");
      break;  // a last line without an ending
    }
    if (std::exchange(skipLf, false) && byte == '\n') continue;
    readAny = true;
    if (byte == '\n') break;
    if (byte == '\r') {
      skipLf_ = true;
      break;
    }
    if (line.size() < kMaxLineLength) line.push_back(static_cast<char>(byte));
  }
  // Answers piped from a file that passed through an editor may begin with one.
  if (first && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  return line;
}

void TerminalConsole::putByte(std::uint8_t byte) {
  held_[heldCount_++] = static_cast<char>(byte);
  if (heldCount_ == kHeldBytes) flush();
}

// Sent at the same points as byte by byte: a write each time kHeldBytes are held.
void TerminalConsole::putBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t n = std::min(kHeldBytes - heldCount_, bytes.size());
    std::memcpy(held_.data() + heldCount_, bytes.data(), n);
    heldCount_ += n;
    bytes.remove_prefix(n);
    if (heldCount_ == kHeldBytes) flush();
  }
}

void TerminalConsole::writeLine(std::string_view text) {
  const std::size_t length = kConsoleLineBreak.size() + text.size();
  if (heldCount_ + length < kHeldBytes) {
    putBytes(kConsoleLineBreak);
    putBytes(text);
    return;
  }
  // A line is never cut: with what is held, it goes in one write.
  std::string bytes(held_.data(), heldCount_);
  bytes.append(kConsoleLineBreak).append(text);
  heldCount_ = 0;
  writeAll(bytes.data(), bytes.size());
}

void TerminalConsole::writeAll(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(output_, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      // A terminal that takes no more (flow control) must not hold up Ctrl-C,
      // nor a signal that ends the run.
      stopIfInterrupted();
      stopIfSignalled();
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitUntilReady(output_, POLLOUT)) stopIfSignalled();
      continue;
    }
    if (n == 0) errno = EIO;
    stopOnSystemError("cannot write to standard output");
  }
}

}  // namespace karven::platform
