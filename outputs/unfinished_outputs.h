#pragma once
// The run's outputs still being written where no one looks (a staging
// directory, an append's working copy), for a signal that ends the run
// while they are finished: it removes them rather than wait, so that
// nothing half-done is ever put under a name the user asked for. Putting
// one in place is a step the removal waits for, never one it cuts in two.
#include <functional>
#include <string>
#include <vector>

namespace karven {

class UnfinishedOutput {
 public:
  UnfinishedOutput() = default;
  ~UnfinishedOutput() { forget(); }
  UnfinishedOutput(const UnfinishedOutput&) = delete;
  UnfinishedOutput& operator=(const UnfinishedOutput&) = delete;

  // Kept until it is put in place or forgotten: on a signal, directory (its
  // whole tree) is removed, and so is each placeholder while it is still an
  // empty file; said is what is then said of it.
  void track(std::string directory, std::vector<std::string> placeholders, std::string said);
  void forget();

  // Held while the output is put in place; it is then no longer unfinished.
  class Placing {
   public:
    explicit Placing(UnfinishedOutput& output);
    ~Placing();
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;

   private:
    UnfinishedOutput& output_;
  };

 private:
  int id_ = 0;  // 0: none kept
};

// For a SignalWatch while an output is finished: the unfinished outputs
// removed, the ending said to note (as "ended by SIGTERM: ..."), and none
// put in place afterwards; the process is about to end by the signal.
std::function<void(int signal)> removeUnfinishedOnSignal(std::function<void(std::string_view)> note);

}  // namespace karven
