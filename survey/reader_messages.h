#pragma once
// What a reader has to tell the operator beside its flags. The interactive
// run shows it as a console line, the batch tool as a line on standard
// error; the readers know neither.
#include <string_view>

#include "platform/console.h"
#include "records/list_directed.h"

namespace karven {

class ReaderMessages {
 public:
  virtual ~ReaderMessages() = default;
  virtual void readerMessage(std::string_view text) = 0;
};

// Each message as one list-directed console line.
class ConsoleMessages final : public ReaderMessages {
 public:
  explicit ConsoleMessages(Console& console) : console_(console) {}
  void readerMessage(std::string_view text) override { listDirectedWrite(console_, {value(text)}); }

 private:
  Console& console_;
};

}  // namespace karven
