#pragma once
// A GIS output written where nothing of the user's can be touched. The
// output's name and every companion name of its set are claimed first,
// each created empty (under every letter case refused if taken), so that an
// existing file is refused before anything is written; GDAL then creates
// its files (a shapefile has several; a file geodatabase is a folder) in an
// empty directory of their own beside them. At the end only the set's names
// are moved into place, each only while it is still the file the writer
// made and each into the place of its own empty claim, never over another
// file. GDAL is thus never in a position to overwrite or append.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outputs/unfinished_outputs.h"
#include "platform/created_file.h"

namespace karven {

class StagedOutput {
 public:
  StagedOutput() = default;
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Claims the name and its companions (DOS-form names as the other outputs
  // take them) and makes the directory; false, with none of them left, when
  // one exists under any letter case or cannot be created: refused() names
  // it and errno says why.
  bool claim(std::string_view name, std::span<const std::string> companions = {},
             std::span<const std::string> scratch = {});
  const std::string& refused() const { return refused_; }
  // Where the writer creates the output: its name inside the directory.
  const std::string& stagingPath() const { return stagingPath_; }
  // The claimed output's path on the host.
  const std::string& path() const { return path_; }

  // Takes note of which file each name of the set is in the directory now,
  // for those it has none yet: called once the writer has made its files,
  // and again once it has closed them. A name whose file is another by the
  // end is not the writer's any more.
  void noteWritten();

  // Moves the set into place, each file only while it is the one noted and
  // only into its own claim's place. Anything else in the directory stays
  // there, and so does a file of the set that cannot be published: problem
  // says so and where.
  bool publish(std::string& problem);

  // The writer failed: what it wrote of the set, and its scratch files, are
  // removed with the claims; nothing else is. The words saying what became
  // of it; empty when it had written nothing.
  std::string discard();

 private:
  // The writer's file for a name, held open from when it is noted, so that
  // no file made after it can have its inode.
  class HeldFile {
   public:
    HeldFile() = default;
    explicit HeldFile(const std::string& path);
    HeldFile(HeldFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    HeldFile& operator=(HeldFile&& other) noexcept;
    ~HeldFile();
    bool held() const { return fd_ >= 0; }
    // Whether path (not followed) is this file.
    bool isAt(const std::string& path) const;

   private:
    int fd_ = -1;
  };

  struct Member {
    std::string base;  // the name claimed, in the output's directory
    platform::CreatedFile claim;
    std::string entry;  // the writer's file for it in the directory (the same name, maybe in another case)
    HeldFile written;
  };

  bool publishMember(Member& member, bool main, std::string& problem);
  // The writer's journals and the like, left by a writer that failed.
  void removeScratch() const;
  // What the directory still holds that is not the run's; empty when it is gone.
  std::string leftovers();

  std::string shown_;  // the output's name as given
  std::string path_;
  std::string directory_;    // the output's directory, with its "/"
  std::string staging_;      // the directory of the writer's files
  std::string stagingPath_;  // staging_ / the output's name
  std::vector<Member> members_;  // the output first
  std::vector<std::string> scratch_;  // names in staging_
  std::string refused_;
  UnfinishedOutput unfinished_;  // until published or discarded
};

}  // namespace karven
