#pragma once
// The scriptable fake of platform/shell_opener.h, for tests and benchmarks.
#include "platform/shell_opener.h"

class FakeShellOpener : public ShellOpener {
 public:
  std::deque<bool> results;  // answers in order; `success` once the script runs out
  bool success = true;
  std::vector<QUrl> opened;
  // The report of the last address opened, for a test to play the desktop's late failure.
  std::function<void()> failLater;
  bool open(const QUrl& url, std::function<void()> failedLater) override {
    opened.push_back(url);
    failLater = std::move(failedLater);
    if (results.empty()) return success;
    const bool r = results.front();
    results.pop_front();
    return r;
  }
};
