// inDirectory: a forked child in the directory, its assertion results sent back through a pipe.
#include "tests/support/in_directory.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, whereas Clang is asked through __has_feature. That
// query stands in an #if of its own because a compiler without __has_feature could not parse it.
#define KARVEN_CHECK_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KARVEN_CHECK_LEAKS 1
#endif
#endif
#ifdef KARVEN_CHECK_LEAKS
#include <sanitizer/lsan_interface.h>
#endif

namespace karven::test_support {
namespace {

// The child's results go to the parent as records: kind, line, file, message.
void putText(std::string& out, const std::string& text) {
  // The length goes out in the machine's own byte order, which suffices because both ends are the
  // same program after a fork. With a length in front, messages may hold newlines or any other
  // byte.
  const std::uint32_t size = static_cast<std::uint32_t>(text.size());
  out.append(reinterpret_cast<const char*>(&size), sizeof size);
  out.append(text);
}

// Returns false when the input ends inside a record, as it does if the child died while writing.
// The position never passes the end of the input, so the subtractions cannot wrap around.
bool getText(const std::string& in, std::size_t& at, std::string& text) {
  std::uint32_t size = 0;
  if (in.size() - at < sizeof size) return false;
  std::memcpy(&size, in.data() + at, sizeof size);
  at += sizeof size;
  if (in.size() - at < size) return false;
  text.assign(in, at, size);
  at += size;
  return true;
}

// A pipe may accept only part of the bytes, so the rest is sent again. On an error it gives up
// silently; the parent then misses the "done" record and fails the test.
void writeAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

[[noreturn]] void runChild(int fd, const std::string& directory, const std::function<void()>& body) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
    if (chdir(directory.c_str()) != 0) {
      ADD_FAILURE() << "cannot enter " << directory << ": " << std::strerror(errno);
    } else {
      // An exception leaving this function would unwind into the child's copy of the test runner,
      // which could then carry on with the parent's tests.
      try {
        body();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "uncaught exception: " << e.what();
      } catch (...) {
        ADD_FAILURE() << "uncaught exception";
      }
    }
#ifdef KARVEN_CHECK_LEAKS
    // The check is called explicitly because _exit skips the one made at normal exit. It must come
    // while the reporter is still in place, or the failure would not reach the results.
    if (__lsan_do_recoverable_leak_check() != 0) ADD_FAILURE() << "LeakSanitizer found leaks (reported above)";
#endif
  }
  std::string out;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& r = results.GetTestPartResult(i);
    if (r.type() == ::testing::TestPartResult::kSuccess) continue;
    putText(out, std::to_string(static_cast<int>(r.type())));
    putText(out, std::to_string(r.line_number()));
    putText(out, r.file_name() != nullptr ? r.file_name() : "");
    putText(out, r.message());
  }
  // Marks the list as complete. It cannot be confused with a result, whose first text is a number.
  putText(out, "done");
  writeAll(fd, out);
  close(fd);
  // No exit handlers: they belong to the parent's test program.
  _exit(0);
}

// Raises the result again in the parent under its original file and line. The macro does not
// return from the caller, so results after a fatal failure are reported too.
void report(int type, const std::string& file, int line, const std::string& message) {
  const char* where = file.empty() ? "(unknown)" : file.c_str();
  if (type == ::testing::TestPartResult::kFatalFailure) {
    GTEST_MESSAGE_AT_(where, line, message.c_str(), ::testing::TestPartResult::kFatalFailure);
  } else if (type == ::testing::TestPartResult::kSkip) {
    GTEST_MESSAGE_AT_(where, line, message.c_str(), ::testing::TestPartResult::kSkip);
  } else {
    GTEST_MESSAGE_AT_(where, line, message.c_str(), ::testing::TestPartResult::kNonFatalFailure);
  }
}

}  // namespace

void inDirectory(const std::string& directory, const std::function<void()>& body) {
  int channel[2];
  ASSERT_EQ(pipe(channel), 0) << std::strerror(errno);
  // Nothing buffered may be written twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0) << std::strerror(errno);
  if (pid == 0) {
    close(channel[0]);
    runChild(channel[1], directory, body);
  }
  // The parent must drop its own write end, or read would never see the end of the input.
  close(channel[1]);
  std::string in;
  char buffer[4096];
  // Everything is read before waiting for the child. In the other order, a child with more output
  // than the pipe holds would block in write while the parent waited for it.
  for (;;) {
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    in.append(buffer, static_cast<std::size_t>(n));
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  bool done = false;
  std::size_t at = 0;
  std::string type, line, file, message;
  while (getText(in, at, type)) {
    if (type == "done") {
      done = true;
      break;
    }
    if (!getText(in, at, line) || !getText(in, at, file) || !getText(in, at, message)) break;
    report(std::stoi(type), file, std::stoi(line), message);
  }
  // The exit status alone is not enough: a body that calls exit(0) ends with status 0 but never
  // sends "done".
  if (!done || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string how = WIFSIGNALED(status) ? std::string("killed by ") + strsignal(WTERMSIG(status))
                                          : "exit status " + std::to_string(WEXITSTATUS(status));
    ADD_FAILURE() << "what the test ran in " << directory << " did not finish (" << how << ")";
  }
}

}  // namespace karven::test_support
