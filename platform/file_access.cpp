// DOS names mapped onto host paths, letter-case lookup, and creation new under a lock on the directory.
#include "platform/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace karven::platform {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

bool hasDrive(std::string_view name) { return name.size() >= 2 && name[1] == ':' && isAsciiLetter(name[0]); }

// Names come from blank-padded texts; control characters at the end count as blanks too.
std::string_view withoutTrailingBlanks(std::string_view name) {
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.remove_suffix(1);
  return name;
}

std::string joinPath(const std::string& directory, std::string_view entry) {
  if (directory.empty()) return std::string(entry);
  std::string path = directory;
  if (path.back() != '/') path.push_back('/');
  path.append(entry);
  return path;
}

// A path open() cannot be given, or one that names a directory by its form
// (a name of the drive's root maps onto the empty path); errno says which.
bool unusable(std::string_view name, const std::string& path) {
  if (path.find('\0') != std::string::npos || (path.empty() && withoutTrailingBlanks(name).empty())) {
    errno = ENOENT;
    return true;
  }
  if (path.empty() || path.back() == '/') {
    errno = EISDIR;
    return true;
  }
  return false;
}

// Held while a file is created: the letter-case check and the creation are
// then one step for every run on this machine, which takes the same lock.
// Where the directory cannot be locked (not readable, or a file system
// without locks) the creation goes on without it: O_EXCL still refuses the
// exact name.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& directory)
      : fd_(open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    // Another run holds it only for the moment of its creation; one that
    // holds it much longer is not a run, and is not waited for.
    constexpr int kTries = 400;
    constexpr timespec kPause{0, 5'000'000};
    for (int tries = 0; flock(fd_, LOCK_EX | LOCK_NB) != 0; ++tries) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK || tries == kTries) {
        busy_ = errno == EWOULDBLOCK;
        release();
        return;
      }
      nanosleep(&kPause, nullptr);
    }
  }
  ~DirectoryLock() { release(); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Another process kept the lock for the whole wait.
  bool busy() const { return busy_; }

 private:
  void release() {
    if (fd_ >= 0) close(fd_);  // closing lets the lock go
    fd_ = -1;
  }

  int fd_;
  bool busy_ = false;
};

// The entry of directory equal to name ignoring ASCII case; the first in byte
// order when several are, so the choice never depends on the directory's order.
bool findLetterCaseVariant(const std::string& directory, std::string_view name, std::string& entry) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* e = readdir(dir)) {
    const std::string_view candidate(e->d_name);
    if (!equalIgnoringCase(candidate, name)) continue;
    if (!found || candidate < entry) entry.assign(candidate);
    found = true;
  }
  closedir(dir);
  if (!found) errno = ENOENT;
  return found;
}

// Walks path component by component; a component that does not exist exactly
// is replaced by an entry that differs from it only in letter case.
bool resolveLetterCase(const std::string& path, std::string& resolved) {
  std::string walked = path.front() == '/' ? "/" : "";
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component(path.data() + start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    std::string next = joinPath(walked, component);
    struct stat st {};
    if (lstat(next.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      std::string entry;
      if (!findLetterCaseVariant(walked, component, entry)) return false;
      next = joinPath(walked, entry);
    }
    walked = std::move(next);
  }
  resolved = std::move(walked);
  return true;
}

// Only regular files open: a directory, a device or a pipe is no data file.
// O_NONBLOCK keeps the open of a pipe with no writer from hanging.
int openRegular(const std::string& path, int access) {
  const int fd = open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = error;
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

int openExisting(std::string_view name, int access, std::string& resolved) {
  resolved = hostPath(name);
  if (unusable(name, resolved)) return -1;
  const int fd = openRegular(resolved, access);
  if (fd >= 0 || errno != ENOENT) return fd;
  std::string variant;
  if (!resolveLetterCase(resolved, variant)) return -1;
  resolved = std::move(variant);
  return openRegular(resolved, access);
}

}  // namespace

std::string hostPath(std::string_view name) {
  name = withoutTrailingBlanks(name);
  if (!hasDrive(name) && name.find('\\') == std::string_view::npos) return std::string(name);
  if (hasDrive(name)) name.remove_prefix(2);
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // The drive's root is the directory the program runs in.
  const std::size_t first = path.find_first_not_of('/');
  path.erase(0, first == std::string::npos ? path.size() : first);
  return path;
}

int openExistingForRead(std::string_view name, std::string& resolved) {
  return openExisting(name, O_RDONLY, resolved);
}

int openPathForRead(const std::string& path) { return openRegular(path, O_RDONLY); }

bool findDirectory(std::string_view name, std::string& resolved) {
  resolved = hostPath(name);
  if (resolved.find('\0') != std::string::npos || (resolved.empty() && withoutTrailingBlanks(name).empty())) {
    errno = ENOENT;
    return false;
  }
  while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
  if (resolved.empty()) resolved = ".";
  struct stat st {};
  if (stat(resolved.c_str(), &st) != 0) {
    std::string variant;
    if (errno != ENOENT || !resolveLetterCase(resolved, variant)) return false;
    resolved = std::move(variant);
    if (stat(resolved.c_str(), &st) != 0) return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

int createNewForWrite(std::string_view name, std::string& resolved) {
  resolved = hostPath(name);
  if (unusable(name, resolved)) return -1;
  const std::size_t slash = resolved.rfind('/');
  std::string directory = slash == std::string::npos ? "" : resolved.substr(0, slash == 0 ? 1 : slash);
  const std::string leaf = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
  if (leaf == "." || leaf == "..") {
    errno = EISDIR;
    return -1;
  }
  if (!directory.empty()) {
    struct stat st {};
    if (stat(directory.c_str(), &st) != 0) {
      if (errno != ENOENT) return -1;
      std::string variant;
      if (!resolveLetterCase(directory, variant)) return -1;
      directory = std::move(variant);
    }
  }
  const DirectoryLock lock(directory);
  if (lock.busy()) {
    errno = EWOULDBLOCK;
    return -1;
  }
  // A file under another letter case would be the same file on the original
  // system: refuse rather than create one beside it. An unreadable directory
  // still gets the exact check from O_EXCL.
  std::string existing;
  if (findLetterCaseVariant(directory, leaf, existing)) {
    resolved = joinPath(directory, existing);
    struct stat st {};
    errno = lstat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
    return -1;
  }
  resolved = joinPath(directory, leaf);
  // O_EXCL never follows a symbolic link at the name; O_NOFOLLOW says so twice.
  return open(resolved.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
}

bool nameIsTaken(std::string_view name) {
  const std::string path = hostPath(name);
  if (unusable(name, path)) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) return true;
  std::string variant;
  return errno == ENOENT && resolveLetterCase(path, variant);
}

bool isSameFile(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace karven::platform
