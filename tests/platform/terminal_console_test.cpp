// TerminalConsole on pipes: one stream for line and key reads, end of input, failures, one write per flush.
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/stop.h"
#include "tests/support/recording_console.h"

namespace karven::platform {
namespace {

using karven::test_support::visible;

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
  void put(std::string_view bytes) const {
    ASSERT_EQ(::write(write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What has been written so far, without waiting for more.
  std::string takeAvailable() const {
    const int flags = fcntl(read, F_GETFL);
    fcntl(read, F_SETFL, flags | O_NONBLOCK);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(read, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    fcntl(read, F_SETFL, flags);
    return text;
  }
};

// Runs the reads named by `reads` ('k' a key, 'l' a line); a stop ends the
// list with "<stop>".
std::vector<std::string> runReads(Console& console, std::string_view reads) {
  std::vector<std::string> results;
  try {
    for (char kind : reads) {
      if (kind == 'k') results.emplace_back(1, static_cast<char>(console.getKey()));
      else results.push_back(console.readLine());
    }
  } catch (const Stop&) {
    results.emplace_back("<stop>");
  }
  return results;
}

std::string describe(const std::vector<std::string>& results) {
  std::string text;
  for (const auto& r : results) text += "[" + visible(r) + "]";
  return text;
}

struct StreamCase {
  std::string input;
  std::string reads;
  std::vector<std::string> expected;
};

// One input stream read by lines and keys; the real console and the tests'
// recording console must agree byte for byte.
TEST(ConsoleStream, LinesEndAtLfCrOrCrLfAndKeysReadTheSameStream) {
  const StreamCase cases[] = {
      {"0,500,0,300\n", "l", {"0,500,0,300"}},
      {"ab\r", "l", {"ab"}},
      {"ab\r\ncd\n", "ll", {"ab", "cd"}},
      {"ab\rcd\r", "ll", {"ab", "cd"}},
      {"ab\ncd", "ll", {"ab", "cd"}},
      // Only the one LF after a CR is skipped.
      {"ab\r\n\nY\r", "lll", {"ab", "", "Y"}},
      {"ab\n\n", "ll", {"ab", ""}},
      {"ab\r\r\n", "ll", {"ab", ""}},
      {"\r\n", "l", {""}},
      // The key read after a CR-ended line skips its LF, and only that.
      {"Y\r\n\x1b[A", "lkkk", {"Y", "\x1b", "[", "A"}},
      {"Y\rx", "lk", {"Y", "x"}},
      {"Y\n\n", "lk", {"Y", "\n"}},
      {"Y\r\n\n", "lk", {"Y", "\n"}},
      {"Y\n\r", "lk", {"Y", "\r"}},
      // Keys are bytes as they come: a CR read as a key leaves nothing to skip.
      {"\r\n", "kk", {"\r", "\n"}},
      {"\r\nab\n", "kl", {"\r", ""}},
      {std::string("\0\x48\xff", 3), "kkk", {std::string(1, '\0'), "H", "\xff"}},
      {"a\x01\xe9\tb\n", "l", {"a\x01\xe9\tb"}},
      {"xy\r\n", "kkl", {"x", "y", ""}},
      // End of input stops the read that meets it, never earlier.
      {"", "l", {"<stop>"}},
      {"", "k", {"<stop>"}},
      {"last", "ll", {"last", "<stop>"}},
      {"ab\r\n", "lk", {"ab", "<stop>"}},
      {"ab\r\n", "ll", {"ab", "<stop>"}},
      {"ab\n", "lk", {"ab", "<stop>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input \"" + visible(c.input) + "\", reads " + c.reads);
    Pipe in, out;
    in.put(c.input);
    in.closeWrite();
    TerminalConsole console(in.read, out.write);
    EXPECT_EQ(describe(runReads(console, c.reads)), describe(c.expected)) << "terminal console";
    karven::test_support::RecordingConsole recording(c.input);
    EXPECT_EQ(describe(runReads(recording, c.reads)), describe(c.expected)) << "recording console";
  }
}

TEST(ConsoleStream, EndOfInputStopsWithADiagnosticNamingIt) {
  Pipe in, out;
  in.closeWrite();
  TerminalConsole console(in.read, out.write);
  try {
    console.getKey();
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(std::string(stop.what()), "end of input on standard input");
  }
}

TEST(ConsoleStream, AReadFailureStopsAndNamesStandardInput) {
  const int directory = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  Pipe out;
  TerminalConsole console(directory, out.write);
  try {
    console.readLine();
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_NE(std::string(stop.what()).find("standard input"), std::string::npos) << stop.what();
  }
  close(directory);
}

// A line read takes its bytes and no more: whatever follows is still there for
// the next reader of the stream.
TEST(ConsoleStream, ALineReadLeavesTheRestOfTheStreamUnread) {
  Pipe in, out;
  in.put("ab\ncd\r\nef");
  TerminalConsole console(in.read, out.write);
  EXPECT_EQ(console.readLine(), "ab");
  EXPECT_EQ(in.takeAvailable(), "cd\r\nef");
}

// After a CR the line is complete: the console must not wait for a possible
// LF, since the driver at the other end may be waiting for our answer.
TEST(ConsoleStream, ALineEndedByCrReturnsWithoutWaitingForTheNextByte) {
  Pipe in, out;
  in.put("ab\r");
  TerminalConsole console(in.read, out.write);
  auto line = std::async(std::launch::async, [&] { return runReads(console, "l"); });
  if (line.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    in.closeWrite();  // lets the read end so the test can finish
    ADD_FAILURE() << "the line read waited for the byte after CR";
  }
  EXPECT_EQ(describe(line.get()), describe({"ab"}));
  in.put("\ncd\n");
  EXPECT_EQ(console.readLine(), "cd");
}

TEST(ConsoleStream, AKeyReadWaitsOnANonBlockingInput) {
  Pipe in, out;
  fcntl(in.read, F_SETFL, fcntl(in.read, F_GETFL) | O_NONBLOCK);
  TerminalConsole console(in.read, out.write);
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    in.put("q");
  });
  EXPECT_EQ(console.getKey(), 'q');
  typist.join();
}

TEST(ConsoleOutput, BytesAndLinesReachTheOutputInCallOrderWhenFlushed) {
  Pipe in, out;
  TerminalConsole console(in.read, out.write);
  console.putByte('A');
  console.writeLine(" Enter West, East, South, North");
  console.putByte(27);
  console.putByte(0);
  console.putByte(255);
  console.writeLine("");
  EXPECT_EQ(out.takeAvailable(), "");
  console.flush();
  EXPECT_EQ(visible(out.takeAvailable()),
            visible(std::string("A\r\n Enter West, East, South, North\x1b\0\xff\r\n", 39)));
}

// A packet socket keeps each write apart, so it shows how the bytes were
// sent: one write per flush, made before every read, when the held bytes
// fill the buffer, and when the console is given back.
TEST(ConsoleOutput, EachFlushIsOneWrite) {
  constexpr std::size_t kFull = TerminalConsole::kHeldBytes;
  const std::string longerThanTheBuffer(kFull + 904, 'x');
  const struct {
    const char* name;
    std::function<void(TerminalConsole&)> run;
    std::vector<std::string> writes;
  } cases[] = {
      {"bytes and a line, then the end",
       [](TerminalConsole& c) {
         for (const std::uint8_t byte : {std::uint8_t{27}, std::uint8_t{'['}, std::uint8_t{'H'}}) c.putByte(byte);
         c.writeLine("ok");
       },
       {"\x1b[H\r\nok"}},
      {"before a key read and a line read",
       [](TerminalConsole& c) {
         c.writeLine("Okay ? (Y/N)");
         c.getKey();
         c.putByte('>');
         c.readLine();
       },
       {"\r\nOkay ? (Y/N)", ">"}},
      {"a full buffer, then the rest at a flush",
       [&](TerminalConsole& c) {
         for (std::size_t i = 0; i < kFull - 1; ++i) c.putByte('x');
         c.writeLine("ab");
         c.putByte('y');
         c.flush();
         c.flush();
       },
       {std::string(kFull - 1, 'x') + "\r\nab", "y"}},
      {"a line longer than the buffer",
       [&](TerminalConsole& c) {
         c.putByte('a');
         c.writeLine(longerThanTheBuffer);
       },
       {"a\r\n" + longerThanTheBuffer}},
      // Runs of bytes are cut where the buffer fills, as byte by byte.
      {"a run that fills the buffer",
       [&](TerminalConsole& c) {
         for (std::size_t i = 0; i < kFull - 96; ++i) c.putByte('x');
         c.putBytes(std::string(200, 'y'));
         c.putBytes("");
         c.putByte('z');
       },
       {std::string(kFull - 96, 'x') + std::string(96, 'y'), std::string(104, 'y') + "z"}},
      {"a run longer than two buffers",
       [&](TerminalConsole& c) {
         c.putBytes("ab");
         c.putBytes(std::string(2 * kFull, 'x'));
         c.writeLine("ok");
       },
       {"ab" + std::string(kFull - 2, 'x'), std::string(kFull, 'x'), "xx\r\nok"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
    Pipe in;
    ASSERT_EQ(write(in.write, "y\nline\n", 7), 7);
    // Taken as they come: the socket holds less than the largest case writes.
    std::future<std::vector<std::string>> received = std::async(std::launch::async, [&] {
      std::vector<std::string> writes;
      std::vector<char> buffer(4 * kFull);
      for (;;) {
        const ssize_t n = recv(fds[0], buffer.data(), buffer.size(), 0);
        if (n <= 0) return writes;
        writes.emplace_back(buffer.data(), static_cast<std::size_t>(n));
      }
    });
    {
      TerminalConsole console(in.read, fds[1]);
      c.run(console);
    }
    close(fds[1]);
    const std::vector<std::string> writes = received.get();
    close(fds[0]);
    EXPECT_EQ(describe(writes), describe(c.writes));
  }
}

TEST(ConsoleOutput, AFailedWriteStopsAndNamesStandardOutput) {
  // As in the program: SIGPIPE ignored, a closed reader is a write failure.
  std::signal(SIGPIPE, SIG_IGN);
  Pipe in, out;
  out.closeRead();
  TerminalConsole console(in.read, out.write);
  for (int kind = 0; kind < 2; ++kind) {
    try {
      if (kind == 0) console.putByte('x');
      else console.writeLine("text");
      console.flush();
      ADD_FAILURE() << "no stop";
    } catch (const Stop& stop) {
      EXPECT_NE(std::string(stop.what()).find("standard output"), std::string::npos) << stop.what();
    }
  }
}

}  // namespace
}  // namespace karven::platform
