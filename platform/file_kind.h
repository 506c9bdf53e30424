#pragma once
// What stands at a path that is there but is no regular file, in words for a
// diagnostic: a folder, a named pipe, a device, a link that leads nowhere.
#include <string>

namespace karven::platform {

// "a folder", "a named pipe (FIFO)", "a link to /dev/zero, a device", "a
// link to GONE, which leads nowhere"; empty when nothing is at the path or a
// regular file is (through a link or not).
std::string whatIsThereInsteadOfAFile(const std::string& path);

}  // namespace karven::platform
