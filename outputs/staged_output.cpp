// A GIS output's name claimed, its files made in a staging directory, and moved into place.
#include "outputs/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/file_access.h"

namespace karven {

namespace {

std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isEmptyFile(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

// Never replaces what is at to; false with errno set otherwise.
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link refuses an existing name too.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

}  // namespace

StagedOutput::~StagedOutput() {
  if (staging_.empty()) return;
  // Whatever could not be published stays where it is; an empty directory goes.
  rmdir(staging_.c_str());
  if (!published_ && isEmptyFile(path_)) unlink(path_.c_str());
}

bool StagedOutput::claim(std::string_view name) {
  const int fd = platform::createNewForWrite(name, path_);
  if (fd < 0) return false;
  close(fd);
  const std::size_t slash = path_.rfind('/');
  directory_ = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
  base_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  std::string pattern = directory_ + "." + base_ + ".partial-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    const int error = errno;
    unlink(path_.c_str());
    errno = error;
    return false;
  }
  staging_ = pattern;
  stagingPath_ = staging_ + "/" + base_;
  unfinished_.track(staging_, path_, std::string(name) + " was not finished: it is removed, not published");
  return true;
}

bool StagedOutput::publish(std::string& problem) {
  const UnfinishedOutput::Placing placing(unfinished_);
  published_ = true;
  bool allMoved = true;
  for (const std::string& name : entriesOf(staging_)) {
    const std::string from = staging_ + "/" + name;
    const std::string to = directory_ + name;
    // The claimed name is ours while it is still the empty file made for it;
    // a folder (a file geodatabase, a tree of tiles) takes its place unless
    // something else has come there meanwhile.
    bool moved = false;
    if (name == base_ && isEmptyFile(to)) {
      moved = isDirectory(from) ? unlink(to.c_str()) == 0 && moveWithoutReplacing(from, to)
                                : rename(from.c_str(), to.c_str()) == 0;
    } else {
      moved = moveWithoutReplacing(from, to);
    }
    if (!moved) {
      if (!problem.empty()) problem.append("; ");
      problem.append(to).append(": ").append(std::strerror(errno)).append(", left in ").append(staging_);
      allMoved = false;
    }
  }
  return allMoved;
}

}  // namespace karven
