// RDMON: terminal and display types by name, and a file short of its two records.
#include "survey/rdmon.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/stop.h"
#include "tests/support/in_directory.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

// The monitor definition file is found at a built-in path under the working
// directory, so each case reads it in a child process that runs in a
// directory of its own.
class RdmonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/karven-rdmon-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }
  void inScratch(const std::function<void()>& body) const { test_support::inDirectory(directory_, body); }

  void writeMonitorFile(const std::string& contents) {
    std::filesystem::create_directories(directory_ / "KUV");
    std::ofstream(directory_ / "KUV" / "MONDEF.SYS", std::ios::binary) << contents;
  }
  void removeMonitorFile() { std::filesystem::remove_all(directory_ / "KUV"); }

  std::filesystem::path directory_;
};

TEST_F(RdmonTest, TerminalAndDisplayTypes) {
  inScratch([&] {
    using enum TerminalType;
    const struct {
      std::optional<std::string> file;
      TerminalType terminalType;
      std::int32_t displayType;
      std::string displayName;
    } cases[] = {
        {std::nullopt, VT100, 3, "EGA       "},
        {"ADM\r\nVGA\r\n", ADM, 4, "VGA       "},
        {"vt52\r\nT4010\r\n", VT100, 14, "T4010     "},
        {"VT100     XYZ\r\nCGA\r\n", VT100, 2, "CGA       "},
        {"VT52\r\n\r\n", VT52, 3, "EGA       "},
        {" VT52\r\nHERCULES\r\n", VT100, 1, "HERCULES  "},
        {"VT52X\r\nXENMRC", VT100, 11, "XENMRC    "},
        {"ADM\r\nXENIMRC\r\nVT52\r\nCGA\r\n", ADM, 12, "XENIMRC   "},
        {"VT52\n800*400   \n", VT52, 13, "800*400   "},
        {"VT100\r\nEGA      X\r\n", VT100, 3, "EGA       "},
        {"VT100\r\nega\r\n", VT100, 3, "EGA       "},
        // Control characters at the end count as blanks; the name keeps the record's characters.
        {"ADM\t\r\nVGA\t\r\n", ADM, 4, "VGA\t      "},
    };
    for (const auto& c : cases) {
      removeMonitorFile();
      if (c.file) writeMonitorFile(*c.file);
      const std::string what = c.file ? test_support::visible(*c.file) : "(no file)";
      RecordFile file;
      TerminalType terminalType = static_cast<TerminalType>(-1);
      std::int32_t displayType = -1;
      FixedText<10> displayName("OLD NAME");
      RDMON(file, terminalType, displayType, displayName);
      EXPECT_EQ(terminalType, c.terminalType) << what;
      EXPECT_EQ(displayType, c.displayType) << what;
      EXPECT_EQ(displayName.view(), c.displayName) << what;
      EXPECT_FALSE(file.isOpen()) << what;
    }
  });
}

TEST_F(RdmonTest, FileWithFewerThanTwoRecordsStopsTheRun) {
  inScratch([&] {
    for (const std::string contents : {"VT100\r\n", ""}) {
      writeMonitorFile(contents);
      RecordFile file;
      TerminalType terminalType{};
      std::int32_t displayType = 0;
      FixedText<10> displayName;
      try {
        RDMON(file, terminalType, displayType, displayName);
        ADD_FAILURE() << "no stop for " << test_support::visible(contents);
      } catch (const Stop& stop) {
        EXPECT_NE(std::string(stop.what()).find("MONDEF.SYS"), std::string::npos) << stop.what();
      }
      EXPECT_FALSE(file.isOpen());
    }
  });
}

}  // namespace
}  // namespace karven
