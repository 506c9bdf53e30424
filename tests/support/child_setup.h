#pragma once
// How a program under test is started beyond its arguments: standard
// descriptors closed (as `2>&-` closes one), a file size limit (as
// `ulimit -f` sets one), another user. Applied in the child between fork
// and exec.
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace karven::test_support {

struct ChildSetup {
  std::vector<int> closedDescriptors;  // of 0, 1 and 2
  std::optional<rlim_t> fileSizeLimit;  // bytes
  std::optional<uid_t> user;            // run as this user (and group of the same number)

  // Only async-signal-safe calls: it runs between fork and exec.
  void apply() const {
    if (fileSizeLimit) {
      const rlimit limit{*fileSizeLimit, *fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    for (const int fd : closedDescriptors) close(fd);
    if (user && (setgroups(0, nullptr) != 0 || setgid(*user) != 0 || setuid(*user) != 0)) _exit(124);
  }
};

}  // namespace karven::test_support
