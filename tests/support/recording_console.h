#pragma once
// A console for tests: records every byte written (bytes and lines in one
// stream, as the terminal would see them) and plays a script of input bytes
// to both key and line reads, as the real console reads one stream.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace karven::test_support {

class RecordingConsole : public Console {
 public:
  explicit RecordingConsole(std::string script = {}) : script_(std::move(script)) {}

  void putByte(std::uint8_t byte) override { output_.push_back(static_cast<char>(byte)); }
  std::uint8_t getKey() override;
  std::string readLine() override;
  void writeLine(std::string_view text) override;
  // Records how much had been written at each flush.
  void flush() override { flushedAt_.push_back(output_.size()); }

  void addInput(std::string_view more) { script_.append(more); }
  const std::string& output() const { return output_; }
  std::string takeOutput() { return std::exchange(output_, {}); }
  std::size_t inputLeft() const { return script_.size() - next_; }
  const std::vector<std::size_t>& flushedAt() const { return flushedAt_; }

 private:
  std::string script_;
  std::size_t next_ = 0;
  bool skipLf_ = false;
  std::string output_;
  std::vector<std::size_t> flushedAt_;
};

// Makes control bytes readable in failure messages: ESC as "\e", CR as "\r", ...
std::string visible(std::string_view bytes);

}  // namespace karven::test_support
