#pragma once
// A file's identity on the host: the device and inode it is stored at, the
// same under every name that reaches it (hard links, symbolic links, DOS
// forms and other letter cases), where names can only be told apart.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace karven::platform {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  auto operator<=>(const FileIdentity&) const = default;
};

// The file at a host path (as file_access.h maps names onto), a symbolic
// link followed; none, with errno set, when nothing is there.
std::optional<FileIdentity> identityOf(const std::string& hostPath);

// The file open on fd.
std::optional<FileIdentity> identityOfOpenFile(int fd);

}  // namespace karven::platform
