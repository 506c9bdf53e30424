#pragma once
// Where the batch command writes its text: standard output or standard error.
#include <string_view>

namespace karven {

class BatchStream {
 public:
  virtual ~BatchStream() = default;
  virtual void write(std::string_view text) = 0;
  // A person is watching: progress is redrawn in place.
  virtual bool isTerminal() const = 0;
};

}  // namespace karven
