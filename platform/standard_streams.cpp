// openClosedStandardStreams: /dev/null put on each standard descriptor found closed.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/stop.h"

namespace karven::platform {

void openClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is the closed one, as those below it are open.
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened == fd) continue;
    if (opened >= 0 && dup2(opened, fd) == fd) {
      close(opened);
      continue;
    }
    _exit(kExitStopped);
  }
}

}  // namespace karven::platform
