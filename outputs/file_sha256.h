#pragma once
// The SHA-256 of a file's content, read through once: how the table of
// surveys knows a survey file already in an output whatever its name.
#include <optional>
#include <string>

namespace karven {

// Lower-case hex; none, with the system's reason in error, when the file
// cannot be opened or read.
std::optional<std::string> sha256OfFile(const std::string& path, std::string& error);

}  // namespace karven
