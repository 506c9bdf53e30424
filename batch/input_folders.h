#pragma once
// A folder given as an input: the survey files in it in the byte order of
// their names and, with recursion, those of its subfolders, each subfolder's
// where its name falls among its folder's; what else it holds is skipped and
// counted. A list file in a folder is not followed: its surveys are there.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace karven {

// A file of the folder for the run to check as a survey file: its header
// reads, or it is damaged, or it does not open; the last two are refused
// as they would be if named.
struct FolderFile {
  std::string name;  // the folder as given, then the file's path in it
  std::string path;  // on the host, as it stands: check it with folderInputRefusal
};

// A subfolder that could not be listed, and the system's reason.
struct UnreadableFolder {
  std::string name;
  int error = 0;
};

struct FolderContents {
  std::vector<FolderFile> surveys;  // in order
  // Files that are no survey files: lists, texts, empty files, links to
  // nothing, pipes and devices (never opened).
  std::size_t skipped = 0;
  std::vector<std::string> firstSkipped;  // the first few, by their paths in the folder
  // Without recursion: the subfolders not gone into, and whether the folder
  // holds them and nothing else.
  std::size_t subfolders = 0;
  bool onlySubfolders = false;
  // With recursion, by their names: a folder already gone into, reached
  // again through a link (a loop, or a second link), is not gone into again.
  std::vector<std::string> foldersMetAgain;
  std::vector<UnreadableFolder> unreadableFolders;  // not gone into
};

inline constexpr std::size_t kSkippedNamesShown = 3;

// Whether the input, as given, names an existing folder, a link to one
// included, found as the programs find a file (DOS form, any letter case);
// hostPath gets where it is. Such an input is a folder before it could be a
// file that wants an extension.
bool isFolderInput(std::string_view given, std::string& hostPath);

// What the folder at hostPath holds; false, with errno set, when the folder
// itself cannot be listed.
bool readFolder(std::string_view given, const std::string& hostPath, bool recursive, FolderContents& contents);

// One line of the skipped files, empty when none:
// "surveys: 5 files skipped, not survey files: HILLS.LST, NOTES.TXT, README and 2 more".
std::string skippedLine(std::string_view given, const FolderContents& contents);

}  // namespace karven
