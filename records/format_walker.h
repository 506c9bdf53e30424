#pragma once
// Format control for one read or write statement: hands each item the data
// edit it is to use and the columns of its field. X edits on the way move
// the column; when the items outlast the format, the next field starts a new
// record and the format is applied again from its start.
#include <cstddef>
#include <span>

#include "records/format.h"

namespace karven {

class FormatWalker {
 public:
  struct Field {
    const EditDescriptor* edit;  // A, I or F
    std::size_t column;          // first column of the field, from 0
    std::size_t width;           // columns the field takes
    bool newRecord;              // the field starts the statement's next record
  };

  explicit FormatWalker(const Format& format) : format_(format), edits_(format.edits()) {}

  // bareWidth: the columns of a bare A, the item's own length. A format
  // without a data edit stops the run when it is used up.
  Field next(std::size_t bareWidth) {
    bool newRecord = false;
    for (;;) {
      if (next_ == edits_.size()) {
        // Reusing a format of X edits alone would never reach an item.
        if (!format_.hasDataEdit()) stopForNoDataEdit(format_);
        next_ = 0;
        column_ = 0;
        newRecord = true;
      }
      const EditDescriptor& e = edits_[next_++];
      if (e.consumesItem()) {
        const Field field{&e, column_, e.width < 0 ? bareWidth : static_cast<std::size_t>(e.width), newRecord};
        column_ += field.width;
        return field;
      }
      column_ += static_cast<std::size_t>(e.width);
    }
  }

 private:
  // Out of line and given no walker, so that the walker's state can stay in registers.
  [[noreturn]] static void stopForNoDataEdit(const Format& format);

  const Format& format_;
  std::span<const EditDescriptor> edits_;
  std::size_t next_ = 0;
  std::size_t column_ = 0;
};

}  // namespace karven
