#pragma once
// An output written by the GIS module (GDAL's layers, the grid, the
// picture) in its staging directory, published beside the claimed name
// when it is finished. When the run stops part-way by a signal, what was
// written is published as the writer closed it, as the listing keeps the
// lines converted; when it fails, what the writer had written is removed,
// never published under the name asked for.
#include <span>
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
  bool claim(std::string_view name, std::span<const std::string> companions = {},
             std::span<const std::string> scratch = {}) {
    return staged_.claim(name, companions, scratch);
  }
  const std::string& refused() const { return staged_.refused(); }
  // Where the writer creates its file; the writer is then attached.
  const std::string& stagingPath() const { return staged_.stagingPath(); }
  // The writer attached has made its files: they are taken note of as its.
  void writerMade() { staged_.noteWritten(); }

  void finish() override;

  // The run failed before this output was published: its writer closed and
  // what it wrote removed. The words saying so; empty when it had written
  // nothing, or was published already.
  std::string discard();

 private:
  Note note_;
  StagedOutput staged_;
  bool settled_ = false;  // published or discarded
};

}  // namespace karven
