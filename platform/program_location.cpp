// programDirectory, read from /proc/self/exe.
#include "platform/program_location.h"

#include <unistd.h>

#include <climits>

namespace karven::platform {

std::string programDirectory() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(n));
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : program.substr(0, slash);
}

}  // namespace karven::platform
