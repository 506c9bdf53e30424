#pragma once
// A temporary directory for a benchmark's generated surveys, optionally made
// the working directory; removed, and the old working directory restored, on
// destruction.
#include <filesystem>

namespace karven::bench {

class ScratchDirectory {
 public:
  ScratchDirectory(const char* prefix, bool enter);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace karven::bench
