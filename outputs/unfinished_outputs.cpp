// The outputs not yet put in place, and their removal by a signal that ends the run while they are finished.
#include "outputs/unfinished_outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/signals.h"

namespace karven {

namespace {

struct Kept {
  std::string directory;
  std::vector<std::string> placeholders;
  std::string said;
};

struct Unfinished {
  std::mutex mutex;
  std::map<int, Kept> outputs;
  int lastId = 0;
};

Unfinished& unfinished() {
  static Unfinished all;
  return all;
}

bool isEmptyFile(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

// The writer may still be adding to the tree as it goes: a few tries.
bool removeTree(const std::string& directory) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    if (!std::filesystem::exists(std::filesystem::symlink_status(directory, error))) return true;
  }
  return false;
}

}  // namespace

void UnfinishedOutput::track(std::string directory, std::vector<std::string> placeholders, std::string said) {
  Unfinished& all = unfinished();
  const std::lock_guard lock(all.mutex);
  if (id_ == 0) id_ = ++all.lastId;
  all.outputs[id_] = {std::move(directory), std::move(placeholders), std::move(said)};
}

void UnfinishedOutput::forget() {
  if (id_ == 0) return;
  Unfinished& all = unfinished();
  const std::lock_guard lock(all.mutex);
  all.outputs.erase(id_);
  id_ = 0;
}

UnfinishedOutput::Placing::Placing(UnfinishedOutput& output) : output_(output) { unfinished().mutex.lock(); }

UnfinishedOutput::Placing::~Placing() {
  unfinished().outputs.erase(output_.id_);
  output_.id_ = 0;
  unfinished().mutex.unlock();
}

std::function<void(int)> removeUnfinishedOnSignal(std::function<void(std::string_view)> note) {
  return [note = std::move(note)](int signal) {
    Unfinished& all = unfinished();
    // Never given back: nothing is put in place from now until the end.
    all.mutex.lock();
    std::string outcome;
    for (const auto& [id, kept] : all.outputs) {
      if (!outcome.empty()) outcome += "; ";
      outcome += kept.said;
      if (!removeTree(kept.directory)) outcome += " (what is left of it is in " + kept.directory + ")";
      for (const std::string& placeholder : kept.placeholders) {
        if (isEmptyFile(placeholder)) unlink(placeholder.c_str());
      }
    }
    if (outcome.empty()) outcome = "every output was finished before it";
    if (note) note(EndingSignal(signal, outcome).what());
  };
}

}  // namespace karven
