#pragma once
// Runs a built program in a directory with the given bytes on standard
// input, collecting what it writes and how it ended.
#include <string>
#include <vector>

#include "tests/support/child_setup.h"

namespace karven::test_support {

struct ProgramResult {
  int exitStatus = -1;  // -1 when it did not exit normally
  int signal = 0;
  std::string out;
  std::string err;
};

// environment: NAME=VALUE entries; none: this process's.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::string& workingDirectory,
                         int timeoutSeconds = 60, const std::vector<std::string>* environment = nullptr,
                         const ChildSetup& setup = {});

// This process's environment without the variables named in `without`, with
// the NAME=VALUE entries of `with` added.
std::vector<std::string> environmentWith(const std::vector<std::string>& with,
                                         const std::vector<std::string>& without);

// A NULL-ended array of pointers into entries, for execve.
std::vector<char*> environmentArray(const std::vector<std::string>& entries);

// A built program's path, from the build directory.
std::string builtProgram(const std::string& name);

// text's lines, without their line feeds.
std::vector<std::string> linesOf(const std::string& text);

// A fresh temporary directory, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& contents) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // A file or a folder of the source tree, copied in as `as`.
  void copyFromSource(const std::string& sourcePath, const std::string& as) const;

 private:
  std::string path_;
};

}  // namespace karven::test_support
