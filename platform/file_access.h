#pragma once
// Files by the names the operator types or lists. A name in DOS form (a drive
// letter, backslashes) opens the same file on the host: the drive root is the
// directory the program runs in, so "C:\KUV\KARVEN.SCN" is KUV/KARVEN.SCN
// there. An existing file whose exact name does not exist is also found under
// a name that differs only in letter case, as on the original system.
#include <string>
#include <string_view>

namespace karven::platform {

// The host path a name maps onto, before any letter-case search.
std::string hostPath(std::string_view name);

// Each returns an open file descriptor, or -1; resolved gets the host path used.
int openExistingForRead(std::string_view name, std::string& resolved);
// Fails when the file (under any letter case) exists.
int createNewForWrite(std::string_view name, std::string& resolved);
// An existing regular file, opened for writing from its start (not truncated).
int openExistingForWrite(std::string_view name, std::string& resolved);

}  // namespace karven::platform
