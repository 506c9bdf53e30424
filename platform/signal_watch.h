#pragma once
// A step with no line to stop at (an output finished: GDAL's last writes, a
// picture drawn) would hold an ending signal until it is done, which may be
// a minute. While a SignalWatch lives, a signal held (signals.h) is acted on
// at once, on a thread of its own: act is called with it, and the process
// then ends by it. The step is never told and goes on meanwhile, so act
// must not wait for it: it removes what the step leaves unfinished and says
// so. A signal marked before the watch began is acted on as it begins.
#include <functional>
#include <thread>

namespace karven::platform {

class SignalWatch {
 public:
  explicit SignalWatch(std::function<void(int signal)> act);
  // The step is done: the watching thread ends, unless it is acting already.
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  std::function<void(int)> act_;
  int quit_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace karven::platform
