// What stands at a path instead of a file, in words: each kind, through links and not.
#include "platform/file_kind.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"

namespace karven::platform {
namespace {

using test_support::ScratchDir;

TEST(FileKind, EachKindInWordsAndNothingForAFile) {
  ScratchDir dir;
  dir.write("FILE", "bytes");
  dir.write("FOLDER/INSIDE", "");
  ASSERT_EQ(mkfifo(dir.file("PIPE").c_str(), 0644), 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.file("SOCKET");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  for (const auto& [name, target] : {std::pair{"TO_FILE", "FILE"}, {"TO_FOLDER", "FOLDER"}, {"TO_ZERO", "/dev/zero"},
                                     {"TO_NOTHING", "GONE"}}) {
    ASSERT_EQ(symlink(target, dir.file(name).c_str()), 0) << name;
  }
  const struct {
    const char* name;
    const char* words;
  } cases[] = {
      {"FILE", ""},
      {"TO_FILE", ""},
      {"NOTHING", ""},
      {"FOLDER", "a folder"},
      {"PIPE", "a named pipe (FIFO)"},
      {"SOCKET", "a socket"},
      {"TO_FOLDER", "a link to FOLDER, a folder"},
      {"TO_ZERO", "a link to /dev/zero, a device"},
      {"TO_NOTHING", "a link to GONE, which leads nowhere"},
  };
  for (const auto& c : cases) EXPECT_EQ(whatIsThereInsteadOfAFile(dir.file(c.name)), c.words) << c.name;
  EXPECT_EQ(whatIsThereInsteadOfAFile("/dev/null"), "a device");
  close(listener);
}

}  // namespace
}  // namespace karven::platform
