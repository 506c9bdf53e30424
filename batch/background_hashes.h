#pragma once
// The SHA-256 of each survey file, worked out on a thread of its own while
// the run converts: the table of surveys asks for each once its file is done,
// and a file is read by then, so its hash costs the run little.
#include <cstddef>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace karven {

class BackgroundHashes {
 public:
  explicit BackgroundHashes(std::vector<std::string> paths);
  ~BackgroundHashes();
  BackgroundHashes(const BackgroundHashes&) = delete;
  BackgroundHashes& operator=(const BackgroundHashes&) = delete;

  // The hash of paths[i], waited for; empty when the file could not be read.
  std::string hashOf(std::size_t i);

 private:
  std::vector<std::string> paths_;
  std::vector<std::promise<std::string>> promises_;
  std::vector<std::future<std::string>> hashes_;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

}  // namespace karven
