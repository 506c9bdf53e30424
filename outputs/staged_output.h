#pragma once
// A GIS output written where nothing of the user's can be touched. The
// output's name is claimed first, created empty, so that an existing file is
// refused before anything is written; GDAL then creates its file (or files:
// a shapefile has several; a file geodatabase is a folder) in an empty
// directory of their own beside it, and they are moved into place at the end
// without ever replacing a file. GDAL
// is thus never in a position to overwrite or append.
#include <string>
#include <string_view>

#include "outputs/unfinished_outputs.h"

namespace karven {

class StagedOutput {
 public:
  StagedOutput() = default;
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Claims the name (a DOS-form name as the other outputs take it) and makes
  // the directory; false when the name exists under any letter case or
  // cannot be created.
  bool claim(std::string_view name);
  // Where the writer creates the output: its name inside the directory.
  const std::string& stagingPath() const { return stagingPath_; }
  // The claimed output's path on the host.
  const std::string& path() const { return path_; }

  // Moves everything written into place. A name already taken is not
  // replaced: that file stays in the directory, and problem says so.
  bool publish(std::string& problem);

 private:
  std::string path_;
  std::string directory_;    // the output's directory, with its "/"
  std::string base_;         // the output's name in it
  std::string staging_;      // the directory of the writer's files
  std::string stagingPath_;  // staging_ / base_
  bool published_ = false;
  UnfinishedOutput unfinished_;  // until published
};

}  // namespace karven
