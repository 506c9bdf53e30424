// Survey files hashed in order on one thread beside the conversion.
#include "batch/background_hashes.h"

#include <optional>

#include "outputs/file_sha256.h"

namespace karven {

BackgroundHashes::BackgroundHashes(std::vector<std::string> paths) : paths_(std::move(paths)) {
  promises_.resize(paths_.size());
  for (std::promise<std::string>& promise : promises_) hashes_.push_back(promise.get_future());
  worker_ = std::thread([this] {
    for (std::size_t i = 0; i < paths_.size(); ++i) {
      // A run that stops early leaves the rest unhashed.
      if (stopping_.load(std::memory_order_relaxed)) {
        promises_[i].set_value({});
        continue;
      }
      std::string error;
      promises_[i].set_value(sha256OfFile(paths_[i], error).value_or(std::string()));
    }
  });
}

BackgroundHashes::~BackgroundHashes() {
  stopping_.store(true, std::memory_order_relaxed);
  worker_.join();
}

std::string BackgroundHashes::hashOf(std::size_t i) { return i < hashes_.size() ? hashes_[i].get() : std::string(); }

}  // namespace karven
