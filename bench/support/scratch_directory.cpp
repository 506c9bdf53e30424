// A mkdtemp directory under /tmp, entered if asked, removed with all it holds.
#include "bench/support/scratch_directory.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace karven::bench {

ScratchDirectory::ScratchDirectory(const char* prefix, bool enter) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return;
  }
  path_ = pattern;
  if (enter) {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace karven::bench
