// CreatedFile: a file created new and held open, removed only while it is still that empty file.
#include "platform/created_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/file_access.h"

namespace karven::platform {

std::optional<CreatedFile> CreatedFile::create(std::string_view name) {
  std::string path;
  const int fd = createNewForWrite(name, path);
  if (fd < 0) return std::nullopt;
  return CreatedFile(std::move(path), fd);
}

CreatedFile::CreatedFile(CreatedFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

CreatedFile& CreatedFile::operator=(CreatedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

CreatedFile::~CreatedFile() {
  if (fd_ >= 0) close(fd_);
}

bool CreatedFile::isFile(dev_t device, ino_t inode) const {
  struct stat held {};
  return fd_ >= 0 && fstat(fd_, &held) == 0 && held.st_dev == device && held.st_ino == inode;
}

bool CreatedFile::isNamedBy(std::string_view name) const {
  std::string resolved;
  const int fd = openExistingForRead(name, resolved);
  if (fd < 0) return false;
  struct stat st {};
  const bool same = fstat(fd, &st) == 0 && isFile(st.st_dev, st.st_ino);
  close(fd);
  return same;
}

bool CreatedFile::isUnwrittenAt(const std::string& path) const {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && isFile(st.st_dev, st.st_ino);
}

void CreatedFile::removeIfUnwritten() const {
  if (isUnwrittenAt(path_)) unlink(path_.c_str());
}

}  // namespace karven::platform
