// A file's SHA-256 as sha256sum gives it, across the reading blocks' edges,
// and the system's reason when there is none.
#include "outputs/file_sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"

namespace karven {
namespace {

using test_support::ScratchDir;

std::string sha256sum(const ScratchDir& dir, const std::string& name) {
  const auto r = test_support::runProgram("/usr/bin/env", {"sha256sum", "--", name}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  return r.out.substr(0, r.out.find(' '));
}

// Bytes of every value, not text.
std::string bytes(std::size_t size) {
  std::string text(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : text) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  return text;
}

TEST(FileSha256, IsWhatSha256sumSays) {
  constexpr std::size_t kBlock = 1 << 20;
  const std::size_t sizes[] = {0, 1, 55, 64, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 17};
  ScratchDir dir;
  for (const std::size_t size : sizes) {
    SCOPED_TRACE(size);
    dir.write("F", bytes(size));
    std::string error;
    const auto digest = sha256OfFile(dir.file("F"), error);
    ASSERT_TRUE(digest) << error;
    EXPECT_EQ(*digest, sha256sum(dir, "F"));
  }
  dir.write("ABC", "abc");
  std::string error;
  EXPECT_EQ(sha256OfFile(dir.file("ABC"), error), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(FileSha256, NoneWithTheSystemsReason) {
  ScratchDir dir;
  std::string error;
  EXPECT_FALSE(sha256OfFile(dir.file("MISSING.KUV"), error));
  EXPECT_EQ(error, "No such file or directory");
  error.clear();
  EXPECT_FALSE(sha256OfFile(dir.path(), error));
  EXPECT_EQ(error, "Is a directory");
}

}  // namespace
}  // namespace karven
