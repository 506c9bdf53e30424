#pragma once
// The files a run has reached so far, by identity, each with how it was
// first reached: a file reached again, under whatever name, is told apart.
#include <map>
#include <string>
#include <utility>

#include "platform/file_identity.h"

namespace karven::platform {

class SeenFiles {
 public:
  // Null the first time a file is met, which is then remembered as `as`;
  // after that, what it was first met as.
  const std::string* meet(const FileIdentity& file, std::string as) {
    const auto [at, isNew] = first_.try_emplace(file, std::move(as));
    return isNew ? nullptr : &at->second;
  }
  bool contains(const FileIdentity& file) const { return first_.contains(file); }

 private:
  std::map<FileIdentity, std::string> first_;
};

}  // namespace karven::platform
