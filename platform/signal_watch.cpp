// A thread that acts on an ending signal at once while a long step goes on.
#include "platform/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"

namespace karven::platform {

namespace {

void drain(int fd) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

SignalWatch::SignalWatch(std::function<void(int)> act) : act_(std::move(act)) {
  const int marks = markedSignalDescriptor();
  if (marks < 0 || pipe2(quit_, O_CLOEXEC) != 0) {
    // No watching to be had: the signal waits for the step, as it would without.
    quit_[0] = quit_[1] = -1;
    return;
  }
  thread_ = std::thread([this, marks] {
    for (;;) {
      if (const int sig = markedSignal(); sig != 0) {
        act_(sig);
        endBySignal(sig);
      }
      pollfd waits[2] = {{marks, POLLIN, 0}, {quit_[0], POLLIN, 0}};
      if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
      if (waits[1].revents != 0) return;
      if (waits[0].revents != 0) drain(marks);
    }
  });
}

SignalWatch::~SignalWatch() {
  if (!thread_.joinable()) return;
  const char byte = 1;
  while (write(quit_[1], &byte, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
  close(quit_[0]);
  close(quit_[1]);
}

}  // namespace karven::platform
