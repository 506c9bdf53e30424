// A GIS output's set of names claimed, its files made in a staging directory, and moved into place.
#include "outputs/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/letter_case.h"

namespace karven {

namespace {

std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool noExchange(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

// Never replaces what is at to; false with errno set otherwise.
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (!noExchange(errno)) return false;
  // A file system without the flag: a hard link refuses an existing name too.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

std::string leafOf(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? name : name.substr(separator + 1));
}

}  // namespace

// O_PATH opens whatever is there (a FIFO, a link itself) without acting on it.
StagedOutput::HeldFile::HeldFile(const std::string& path)
    : fd_(open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)) {}

StagedOutput::HeldFile& StagedOutput::HeldFile::operator=(HeldFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

StagedOutput::HeldFile::~HeldFile() {
  if (fd_ >= 0) close(fd_);
}

bool StagedOutput::HeldFile::isAt(const std::string& path) const {
  struct stat held {};
  struct stat named {};
  return fd_ >= 0 && fstat(fd_, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

StagedOutput::~StagedOutput() {
  if (staging_.empty()) return;
  // Whatever could not be published stays where it is; an empty directory goes.
  rmdir(staging_.c_str());
  for (const Member& member : members_) member.claim.removeIfUnwritten();
}

bool StagedOutput::claim(std::string_view name, std::span<const std::string> companions,
                         std::span<const std::string> scratch) {
  const auto giveBack = [this] {
    const int error = errno;
    for (const Member& member : members_) member.claim.removeIfUnwritten();
    members_.clear();
    errno = error;
    return false;
  };
  std::vector<std::string_view> names{name};
  names.insert(names.end(), companions.begin(), companions.end());
  for (const std::string_view each : names) {
    std::optional<platform::CreatedFile> made = platform::CreatedFile::create(each);
    if (!made) {
      refused_ = std::string(each);
      return giveBack();
    }
    const std::string& host = made->path();
    members_.push_back({host.substr(host.rfind('/') + 1), std::move(*made), {}, {}});
  }
  path_ = members_.front().claim.path();
  const std::size_t slash = path_.rfind('/');
  directory_ = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
  std::string pattern = directory_ + "." + members_.front().base + ".partial-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    refused_ = std::string(name);
    return giveBack();
  }
  staging_ = pattern;
  shown_ = std::string(name);
  stagingPath_ = staging_ + "/" + members_.front().base;
  for (const std::string& each : scratch) scratch_.push_back(leafOf(each));
  std::vector<std::string> claims;
  for (const Member& member : members_) claims.push_back(member.claim.path());
  unfinished_.track(staging_, std::move(claims), shown_ + " was not finished: it is removed, not published");
  return true;
}

void StagedOutput::noteWritten() {
  const std::vector<std::string> entries = entriesOf(staging_);
  for (Member& member : members_) {
    if (member.written.held()) continue;
    // The writer's own name for it, which may differ in letter case (GDAL
    // writes "O.shp" for "O.SHP"); the exact name first.
    auto found = std::find(entries.begin(), entries.end(), member.base);
    if (found == entries.end()) {
      found = std::find_if(entries.begin(), entries.end(),
                           [&](const std::string& entry) { return equalsIgnoringCase(entry, member.base); });
    }
    if (found == entries.end()) continue;
    member.entry = *found;
    member.written = HeldFile(staging_ + "/" + member.entry);
  }
}

bool StagedOutput::publishMember(Member& member, bool main, std::string& problem) {
  const std::string from = staging_ + "/" + member.entry;
  const auto fail = [&](const std::string& to, const std::string& reason) {
    if (!problem.empty()) problem.append("; ");
    problem.append(to).append(": ").append(reason).append(", left in ").append(staging_);
    return false;
  };
  if (!member.written.isAt(from)) return fail(directory_ + member.base, "not the file this run wrote");
  // The output keeps the name asked for; a companion the name its writer
  // gave it, which its file may refer to (a GML's schema).
  const bool intoClaim = main || member.entry == member.base;
  const std::string to = directory_ + (intoClaim ? member.base : member.entry);
  if (intoClaim) {
    // Exchanged with the empty claim, which must then be what comes back:
    // another file put in its place is put back, not replaced.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
      if (member.claim.isUnwrittenAt(from) && member.written.isAt(to)) {
        unlink(from.c_str());
        return true;
      }
      renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
      return fail(to, "File exists");
    }
    if (noExchange(errno) && member.claim.isUnwrittenAt(to)) {
      // A file system that cannot exchange: the claim checked, then replaced.
      const bool moved = isDirectory(from) ? unlink(to.c_str()) == 0 && moveWithoutReplacing(from, to)
                                           : rename(from.c_str(), to.c_str()) == 0;
      return moved || fail(to, std::strerror(errno));
    }
    // Unless the claim has gone, the name is someone else's now.
    if (exists(to)) return fail(to, "File exists");
  }
  if (!moveWithoutReplacing(from, to)) return fail(to, std::strerror(errno));
  // Moved by its name: it must still be the file checked a moment before.
  if (!member.written.isAt(to)) {
    moveWithoutReplacing(to, from);
    return fail(to, "not the file this run wrote");
  }
  member.claim.removeIfUnwritten();
  return true;
}

bool StagedOutput::publish(std::string& problem) {
  // A signal's removal waits for this, and finds nothing left to remove.
  const UnfinishedOutput::Placing placing(unfinished_);
  noteWritten();
  bool allMoved = true;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].entry.empty()) continue;  // not written: its claim goes
    if (!publishMember(members_[i], i == 0, problem)) allMoved = false;
  }
  removeScratch();
  if (const std::string left = leftovers(); !left.empty()) {
    if (!problem.empty()) problem.append("; ");
    problem.append(left);
  }
  return allMoved;
}

std::string StagedOutput::discard() {
  unfinished_.forget();
  noteWritten();
  bool wrote = false;
  for (Member& member : members_) {
    if (member.entry.empty()) continue;
    const std::string file = staging_ + "/" + member.entry;
    // Only while it is the writer's file: one put in its place is not the run's to remove.
    if (!member.written.isAt(file)) continue;
    wrote = true;
    std::error_code error;
    std::filesystem::remove_all(file, error);
    member.written = HeldFile();  // its space is given back now
  }
  removeScratch();
  for (const Member& member : members_) member.claim.removeIfUnwritten();
  std::string words = wrote ? shown_ + " is not kept: what was written of it is removed" : "";
  if (const std::string left = leftovers(); !left.empty()) {
    if (!words.empty()) words.append("; ");
    words.append(left);
  }
  return words;
}

void StagedOutput::removeScratch() const {
  for (const std::string& name : scratch_) {
    const std::string file = staging_ + "/" + name;
    struct stat status {};
    if (lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) unlink(file.c_str());
  }
}

std::string StagedOutput::leftovers() {
  if (rmdir(staging_.c_str()) == 0 || errno == ENOENT) return {};
  std::vector<std::string> others;
  for (const std::string& entry : entriesOf(staging_)) {
    const bool ours = std::any_of(members_.begin(), members_.end(),
                                  [&](const Member& member) { return member.entry == entry; });
    if (!ours) others.push_back(entry);
  }
  if (others.empty()) return {};
  std::string words = staging_ + " is left holding what this run did not write:";
  for (const std::string& other : others) words.append(" ").append(other);
  return words;
}

}  // namespace karven
