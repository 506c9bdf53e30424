#pragma once
// An output written by the GIS module (GDAL's layers, the grid, the
// picture) in its staging directory, published beside the claimed name
// when it is finished, and also when the run stops part-way, so that what
// was written is kept as the writer closed it.
#include <string>
#include <string_view>
#include <utility>

#include "outputs/note.h"
#include "outputs/staged_output.h"
#include "outputs/wrapped_writer.h"

namespace karven {

class StagedSink final : public WrappedWriter {
 public:
  // note: where a problem publishing after a stop is said.
  explicit StagedSink(Note note) : note_(std::move(note)) {}
  ~StagedSink() override;

  // See StagedOutput::claim.
  bool claim(std::string_view name) { return staged_.claim(name); }
  // Where the writer creates its file; the writer is then attached.
  const std::string& stagingPath() const { return staged_.stagingPath(); }

  void finish() override;

 private:
  Note note_;
  StagedOutput staged_;
};

}  // namespace karven
