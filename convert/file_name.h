#pragma once
// A file name as the run keeps it: 50 characters, blank-padded.
#include <string_view>

#include "convert/messages.h"
#include "records/fixed_text.h"

namespace karven {

using FileName = FixedText<50>;

// Why a name as given (before any default extension) cannot name a file by
// its form alone: blank, or ending in a directory separator ("/", or "\" in
// DOS form); empty when it can. An extension added to such a name would make
// a hidden file of it (".XYZ", "/.XYZ").
inline std::string_view refusalOfFileName(std::string_view name) {
  const std::string_view given = name.substr(0, static_cast<std::size_t>(LLEN(name)));
  if (given.empty()) return kFileNameRequired;
  if (given.back() == '/' || given.back() == '\\' || given.back() == ':') return kDirectoryNotFile;
  return {};
}

}  // namespace karven
