#pragma once
// A file the program created empty, held open so that it stays known by its
// identity: it can be taken back while it is still what was created, the
// same file (not one put under its name since, which cannot get its inode
// while it is held) and still empty. Nothing else is ever removed.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace karven::platform {

class CreatedFile {
 public:
  // Creates name as a new, empty file, as createNewForWrite does (never one
  // that exists under any letter case); none when it cannot.
  static std::optional<CreatedFile> create(std::string_view name);

  CreatedFile(CreatedFile&& other) noexcept;
  CreatedFile& operator=(CreatedFile&& other) noexcept;
  ~CreatedFile();  // lets go of the file, which stays

  // Whether name (opened as a typed name opens) is this file.
  bool isNamedBy(std::string_view name) const;

  // Removes the file if it is still the one created and still empty.
  void removeIfUnwritten() const;
  // Whether path (not followed) is this file, still empty: where it may
  // have been moved to since.
  bool isUnwrittenAt(const std::string& path) const;

  // The host path it was created at.
  const std::string& path() const { return path_; }
  // Gives up the descriptor the creation opened to whoever writes the file
  // through it; the file is then no longer this one's to take back.
  int release() { return std::exchange(fd_, -1); }

 private:
  CreatedFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  bool isFile(dev_t device, ino_t inode) const;

  std::string path_;  // the host path it was created at
  int fd_ = -1;
};

}  // namespace karven::platform
