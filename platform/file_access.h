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

// Each returns an open file descriptor, or -1 with errno set; resolved gets
// the host path used. A name that maps onto a directory, or ends in a
// directory separator, fails with EISDIR.
int openExistingForRead(std::string_view name, std::string& resolved);
// A regular file by its host path exactly as given: no DOS form, no
// letter-case search.
int openPathForRead(const std::string& path);

// Whether the name maps onto an existing directory (a symbolic link to one
// followed), found under any letter case as a file is; resolved gets its
// host path, "." for the drive's root. False with errno set (ENOTDIR: there
// is something else under the name) when it does not.
bool findDirectory(std::string_view name, std::string& resolved);

// Fails when the file (under any letter case) exists, or when the name is a
// symbolic link. Two runs on this machine creating names that differ only in
// letter case in one directory at the same moment never both succeed: the
// check of the letter cases and the creation are made under a lock on the
// directory.
int createNewForWrite(std::string_view name, std::string& resolved);

// Whether a file, directory or link exists under the name in any letter
// case: a name createNewForWrite would refuse as existing.
bool nameIsTaken(std::string_view name);

// Whether path (not followed if it is a symbolic link) is the file open on fd.
bool isSameFile(int fd, const std::string& path);

}  // namespace karven::platform
