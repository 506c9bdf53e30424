// An existing output copied beside itself, and the copy renamed over it when done.
#include "outputs/working_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/file_access.h"

namespace karven {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The whole of from into to, by the kernel where it can (a reflink or an
// in-kernel copy), else block by block.
bool copyContent(int from, int to, off_t size) {
  off_t done = 0;
  while (done < size) {
    const ssize_t n = copy_file_range(from, nullptr, to, nullptr, static_cast<std::size_t>(size - done), 0);
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
    return false;
  }
  std::vector<char> block(1 << 20);
  for (;;) {
    const ssize_t n = read(from, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = write(to, block.data() + written, static_cast<std::size_t>(n - written));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return false;
      written += w;
    }
  }
}

bool sameContentAsCopied(const struct stat& then, const struct stat& now) {
  return then.st_dev == now.st_dev && then.st_ino == now.st_ino && then.st_size == now.st_size &&
         then.st_mtim.tv_sec == now.st_mtim.tv_sec && then.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

bool syncPath(const std::string& path, int flags) {
  const Descriptor fd(open(path.c_str(), flags | O_CLOEXEC));
  return fd.get() >= 0 && fsync(fd.get()) == 0;
}

}  // namespace

std::optional<std::string> existingFilePath(std::string_view name, std::string& problem) {
  std::string resolved;
  const Descriptor fd(platform::openExistingForRead(name, resolved));
  if (fd.get() < 0) {
    problem = errno == EINVAL ? "not a regular file" : std::strerror(errno);
    return std::nullopt;
  }
  const std::unique_ptr<char, decltype(&free)> real(realpath(resolved.c_str(), nullptr), free);
  if (!real) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  return std::string(real.get());
}

std::string leftAsItWas(std::string_view name) {
  return std::string(name) + " is left as it was, none of this run's surveys added";
}

WorkingCopy::~WorkingCopy() {
  if (staging_.empty() || keep_) return;
  // The writer's journal, should it have left one, goes with the copy.
  if (const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(staging_.c_str()), closedir); dir) {
    while (const dirent* entry = readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((staging_ + "/" + name).c_str());
    }
  }
  rmdir(staging_.c_str());
}

bool WorkingCopy::open(std::string_view name, std::string& problem) {
  const std::optional<std::string> path = existingFilePath(name, problem);
  if (!path) return false;
  path_ = *path;
  const Descriptor original(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (original.get() < 0 || fstat(original.get(), &original_) != 0) {
    problem = std::strerror(errno);
    return false;
  }
  if (faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) {
    problem = reason("it cannot be written");
    return false;
  }
  if (original_.st_nlink > 1) {
    problem = "it has other hard links, which would go on naming the file as it was";
    return false;
  }
  const std::size_t slash = path_.rfind('/');
  std::string pattern = path_.substr(0, slash + 1) + "." + path_.substr(slash + 1) + ".append-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    problem = reason("no directory for its copy");
    return false;
  }
  staging_ = pattern;
  workingPath_ = staging_ + "/" + path_.substr(slash + 1);
  unfinished_.track(staging_, {}, leftAsItWas(name));
  const Descriptor copy(::open(workingPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (copy.get() < 0 || !copyContent(original.get(), copy.get(), original_.st_size)) {
    problem = reason("it cannot be copied");
    return false;
  }
  struct stat made {};
  if (fstat(copy.get(), &made) != 0) {
    problem = std::strerror(errno);
    return false;
  }
  if ((made.st_uid != original_.st_uid || made.st_gid != original_.st_gid) &&
      fchown(copy.get(), original_.st_uid, original_.st_gid) != 0) {
    problem = reason("its owner and group cannot be kept");
    return false;
  }
  if (fchmod(copy.get(), original_.st_mode & 07777) != 0) {
    problem = reason("its permissions cannot be kept");
    return false;
  }
  return true;
}

bool WorkingCopy::replace(std::string& problem) {
  const UnfinishedOutput::Placing placing(unfinished_);
  struct stat now {};
  if (stat(path_.c_str(), &now) != 0 || !sameContentAsCopied(original_, now)) {
    keep_ = true;
    problem = path_ + ": changed while the run appended to it; what the run wrote is left in " + workingPath_;
    return false;
  }
  const std::string directory = path_.substr(0, path_.rfind('/') + 1);
  if (!syncPath(workingPath_, O_RDONLY) || rename(workingPath_.c_str(), path_.c_str()) != 0) {
    keep_ = true;
    problem = path_ + ": " + std::strerror(errno) + "; what the run wrote is left in " + workingPath_;
    return false;
  }
  keep_ = true;
  // The rename on disk too; the empty directory goes.
  syncPath(directory.empty() ? "." : directory, O_RDONLY | O_DIRECTORY);
  rmdir(staging_.c_str());
  return true;
}

}  // namespace karven
