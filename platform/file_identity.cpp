// File identities from stat and fstat.
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace karven::platform {

namespace {

FileIdentity identityFrom(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<FileIdentity> identityOf(const std::string& hostPath) {
  struct stat st {};
  if (stat(hostPath.c_str(), &st) != 0) return std::nullopt;
  return identityFrom(st);
}

std::optional<FileIdentity> identityOfOpenFile(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return identityFrom(st);
}

}  // namespace karven::platform
