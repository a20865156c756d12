#pragma once
// The scriptable fake of platform/shell_opener.h, for tests and benchmarks.
#include "platform/shell_opener.h"

class FakeShellOpener : public ShellOpener {
 public:
  std::deque<bool> results;  // answers in order; `success` once the script runs out
  bool success = true;
  std::vector<QUrl> opened;
  bool open(const QUrl& url) override {
    opened.push_back(url);
    if (results.empty()) return success;
    const bool r = results.front();
    results.pop_front();
    return r;
  }
};
