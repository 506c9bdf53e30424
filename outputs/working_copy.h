#pragma once
// An existing output changed only as a whole. The run writes into a copy of
// it in a directory of its own beside it, and the copy replaces it by one
// rename once everything is written and on disk: whatever ends the process
// before that (a failure, a signal, a kill, a power cut) leaves the file as
// it was, byte for byte, with no journal for the next reader to replay. It
// costs a copy of the file, where an update in place inside a transaction
// would not; but SQLite's rollback leaves the file itself changed until the
// next opener replays the journal a killed process leaves behind.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "outputs/unfinished_outputs.h"

namespace karven {

// The host path of the existing regular file under name (a DOS-form name, in
// any letter case, a symbolic link followed to its file); none, and why,
// when there is none.
std::optional<std::string> existingFilePath(std::string_view name, std::string& problem);

// What is said of the file when the run ends before its copy replaces it.
std::string leftAsItWas(std::string_view name);

class WorkingCopy {
 public:
  WorkingCopy() = default;
  // A copy that did not replace the original goes, with its directory.
  ~WorkingCopy();
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;

  // Copies the file under name (see existingFilePath) beside it, with its
  // permissions, owner and group. False, and why, changing nothing, when it
  // is not there, cannot be written, has other hard links (they would keep
  // the old file), its owner or group cannot be kept, or the copy fails.
  bool open(std::string_view name, std::string& problem);
  // Where the writer works.
  const std::string& workingPath() const { return workingPath_; }
  // The original's path on the host.
  const std::string& path() const { return path_; }

  // The copy put on disk and renamed over the original. False, and why, when
  // the original has changed since it was copied or the rename fails: the
  // copy then stays in its directory, which the problem names.
  bool replace(std::string& problem);

 private:
  std::string path_;
  std::string staging_;  // the copy's directory
  std::string workingPath_;
  struct stat original_ {};
  bool keep_ = false;  // replaced, or left for the user
  UnfinishedOutput unfinished_;  // until it replaces the file
};

}  // namespace karven
