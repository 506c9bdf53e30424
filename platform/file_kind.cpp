// whatIsThereInsteadOfAFile: a path's kind of file, from lstat and stat, in words.
#include "platform/file_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace karven::platform {

namespace {

std::string kindOf(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something other than a file";
}

std::string linkTarget(const std::string& path) {
  std::array<char, 4096> target{};
  const ssize_t length = readlink(path.c_str(), target.data(), target.size());
  return length < 0 ? std::string("?") : std::string(target.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::string whatIsThereInsteadOfAFile(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return {};
  if (!S_ISLNK(st.st_mode)) return kindOf(st.st_mode);
  const std::string link = "a link to " + linkTarget(path);
  if (stat(path.c_str(), &st) != 0) return link + ", which leads nowhere";
  const std::string kind = kindOf(st.st_mode);
  return kind.empty() ? std::string() : link + ", " + kind;
}

}  // namespace karven::platform
