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

// Whether the file's own name, after the last "/" (or "\" in DOS form),
// holds a ".": only a name whose own name has none gets a default extension.
// A folder's "." ("DIR.D/HILL1") is none of the file's.
inline bool hasOwnExtension(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  const std::string_view own = separator == std::string_view::npos ? name : name.substr(separator + 1);
  return own.find('.') != std::string_view::npos;
}

}  // namespace karven
