// karven-convert: the conversion of survey files into an XYZ file, for scripts.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "batch/progress.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"

namespace {

class DescriptorStream final : public karven::BatchStream {
 public:
  explicit DescriptorStream(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

  void write(std::string_view text) override {
    // Messages only: a stream that cannot take them is not worth stopping for.
    while (!text.empty()) {
      const ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  bool isTerminal() const override { return terminal_; }

 private:
  int fd_;
  bool terminal_;
};

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: the output must never become standard error.
  karven::platform::openClosedStandardStreams();
  // A closed pipe on standard error must not kill the run before the output is complete.
  std::signal(SIGPIPE, SIG_IGN);
  // A file size limit must give a write failure: the output is cut back to whole records.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  DescriptorStream out(STDOUT_FILENO);
  DescriptorStream err(STDERR_FILENO);
  karven::BatchProgress progress(err);
  int status = karven::kExitStopped;
  try {
    status = karven::runBatchConvert(args, out, progress);
  } catch (const std::bad_alloc&) {
    // Out of memory before the outputs (the line buffer, the plan): said as such, never an abort.
    progress.diagnostic("not enough memory for the run");
  } catch (const std::exception& failure) {
    // A stop, a signal that ended the conversion among them.
    progress.diagnostic(failure.what());
  }
  // The output has been closed on the way here: now the end a signal held
  // while it was written asked for.
  karven::platform::endIfSignalled();
  return status;
}
