#pragma once
// Survey fixture files and their records, for building variants in memory.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace karven::test_support {

inline std::string readFixture(std::string_view name) {
  const std::string path = std::string(KARVEN_SOURCE_DIR) + "/tests/survey/fixtures/" + std::string(name);
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The CR LF records of a text, without their endings.
inline std::vector<std::string> splitRecords(std::string_view text) {
  std::vector<std::string> records;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      records.emplace_back(text);
      break;
    }
    records.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return records;
}

inline std::vector<std::string> fixtureRecords(std::string_view name) { return splitRecords(readFixture(name)); }

inline std::string joinRecords(const std::vector<std::string>& records, std::size_t count = std::string::npos) {
  std::string text;
  for (std::size_t i = 0; i < records.size() && i < count; ++i) text += records[i] + "\r\n";
  return text;
}

inline std::string padded(std::string_view text, std::size_t length) {
  std::string out(text.substr(0, length));
  out.resize(length, ' ');
  return out;
}

}  // namespace karven::test_support
