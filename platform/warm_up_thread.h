#pragma once
// A thread that does start-up work beside the process's own start, begun once and joined when
// the process ends, so that the work is never cut off half-way.
#include <thread>
#include <utility>

class WarmUpThread {
 public:
  ~WarmUpThread() {
    if (thread_.joinable()) thread_.join();
  }
  template <typename Work>
  void startOnce(Work&& work) {
    if (!thread_.joinable()) thread_ = std::thread(std::forward<Work>(work));
  }

 private:
  std::thread thread_;
};
