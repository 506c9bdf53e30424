#pragma once
// An existing output the run appends its surveys to: its writer works on a
// working copy (see WorkingCopy), which replaces the file only when the
// writer has finished. A run that stops part-way leaves the file untouched.
#include <string>
#include <string_view>
#include <utility>

#include "outputs/note.h"

#include "outputs/working_copy.h"
#include "outputs/wrapped_writer.h"

namespace karven {

class AppendingSink final : public WrappedWriter {
 public:
  // note: where a signal that ends the run while it finishes is said.
  explicit AppendingSink(Note note = {}) : note_(std::move(note)) {}
  // The writer closed, and the copy it worked on thrown away, unless finished.
  ~AppendingSink() override { closeWriter(); }

  // See WorkingCopy::open.
  bool open(std::string_view name, std::string& problem) { return copy_.open(name, problem); }
  // Where the writer opens the output; it is then attached.
  const std::string& workingPath() const { return copy_.workingPath(); }

  // The writer finished, then the copy put in the file's place; a failure stops the run.
  void finish() override;

  // Whether a run ending now leaves the file as it was: until the copy is
  // put in its place. Once that is tried, its failure says what is where.
  bool fileAsItWas() const { return !placing_; }

 private:
  Note note_;
  WorkingCopy copy_;
  bool placing_ = false;
};

}  // namespace karven
