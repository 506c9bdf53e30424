// The survey files of a folder given as an input, each told by its header, the rest counted.
#include "batch/input_folders.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>

#include "convert/input_check.h"
#include "platform/file_access.h"
#include "platform/file_identity.h"
#include "records/fixed_text.h"
#include "survey/survey_header.h"

namespace karven {

namespace {

namespace fs = std::filesystem;

bool isDosForm(std::string_view name) {
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  return drive || name.find('\\') != std::string_view::npos;
}

// The entry's name under its folder's, with the separator the folder was named with.
std::string joined(std::string_view folder, std::string_view entry, char separator) {
  std::string name(folder);
  if (!name.empty() && name.back() != '/' && name.back() != '\\' && name.back() != ':') name.push_back(separator);
  name.append(entry);
  return name;
}

// The names in a directory, in byte order: the order never depends on the
// file system's or the locale's.
bool namesIn(const std::string& directory, std::vector<std::string>& names, std::error_code& error) {
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return !error;
}

// A file whose header reads or is damaged, or that does not open, is for
// the run to check and refuse as it would a named one; anything else is no
// survey file.
bool isForTheRun(const std::string& path, const std::string& name) {
  SurveyHeader header;
  return checkFolderFile(name, path, header, {}).verdict != InputVerdict::notASurvey;
}

class FolderWalk {
 public:
  FolderWalk(char separator, bool recursive, FolderContents& contents)
      : separator_(separator), recursive_(recursive), contents_(contents) {}

  // Every entry of one folder in order; false when the folder cannot be listed.
  bool walk(const std::string& hostPath, const std::string& name, const std::string& relative,
            std::error_code& error) {
    if (const auto identity = platform::identityOf(hostPath)) walked_.insert(*identity);
    std::vector<std::string> names;
    if (!namesIn(hostPath, names, error)) return false;
    for (const std::string& entry : names) {
      visit(hostPath + (hostPath.back() == '/' ? "" : "/") + entry, joined(name, entry, separator_),
            joined(relative, entry, separator_));
    }
    return true;
  }

 private:
  void visit(const std::string& path, const std::string& name, const std::string& relative) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);  // a link followed
    if (fs::is_directory(status)) {
      subfolder(path, name, relative);
      return;
    }
    const bool nothingThere = status.type() == fs::file_type::not_found ||
                              error == std::errc::no_such_file_or_directory ||
                              error == std::errc::too_many_symbolic_link_levels;
    // One the run cannot look into is for it to refuse, with the reason.
    const bool unknown = error && !nothingThere;
    if (unknown || (!error && fs::is_regular_file(status) && isForTheRun(path, name))) {
      contents_.surveys.push_back({name, path});
    } else {
      skip(relative);
    }
  }

  void subfolder(const std::string& path, const std::string& name, const std::string& relative) {
    if (!recursive_) {
      ++contents_.subfolders;
      return;
    }
    const auto identity = platform::identityOf(path);
    if (identity && walked_.contains(*identity)) {
      contents_.foldersMetAgain.push_back(name);
      return;
    }
    std::error_code error;
    if (!walk(path, name, relative, error)) contents_.unreadableFolders.push_back({name, error.value()});
  }

  void skip(const std::string& relative) {
    if (contents_.firstSkipped.size() < kSkippedNamesShown) contents_.firstSkipped.push_back(relative);
    ++contents_.skipped;
  }

  char separator_;
  bool recursive_;
  FolderContents& contents_;
  std::set<platform::FileIdentity> walked_;
};

}  // namespace

bool isFolderInput(std::string_view given, std::string& hostPath) { return platform::findDirectory(given, hostPath); }

bool readFolder(std::string_view given, const std::string& hostPath, bool recursive, FolderContents& contents) {
  given = given.substr(0, static_cast<std::size_t>(LLEN(given)));
  contents = {};
  FolderWalk walk(isDosForm(given) ? '\\' : '/', recursive, contents);
  std::error_code error;
  if (!walk.walk(hostPath, std::string(given), {}, error)) {
    contents = {};
    errno = error.value();
    return false;
  }
  contents.onlySubfolders = contents.subfolders > 0 && contents.surveys.empty() && contents.skipped == 0;
  return true;
}

std::string skippedLine(std::string_view given, const FolderContents& contents) {
  if (contents.skipped == 0) return {};
  const bool one = contents.skipped == 1;
  std::string line(given.substr(0, static_cast<std::size_t>(LLEN(given))));
  line.append(": ").append(std::to_string(contents.skipped));
  line.append(one ? " file skipped, not a survey file: " : " files skipped, not survey files: ");
  for (std::size_t i = 0; i < contents.firstSkipped.size(); ++i) {
    if (i > 0) line.append(", ");
    line.append(contents.firstSkipped[i]);
  }
  if (contents.skipped > contents.firstSkipped.size()) {
    line.append(" and ").append(std::to_string(contents.skipped - contents.firstSkipped.size())).append(" more");
  }
  return line;
}

}  // namespace karven
