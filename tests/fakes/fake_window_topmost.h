#pragma once
// The scriptable fake of platform/window_topmost.h, for tests and benchmarks.
#include "platform/window_topmost.h"

class FakeWindowTopmost : public WindowTopmost {
 public:
  struct Call {
    const QWidget* window;
    bool topmost;
  };
  std::vector<Call> calls;
  std::map<const QWidget*, bool> state;
  int raises = 0;
  std::vector<const QWidget*> raised;  // in order
  void setTopmost(QWidget* window, bool topmost) override {
    calls.push_back({window, topmost});
    state[window] = topmost;
  }
  // The windows that go with another, by setStackedAbove (never shown by it).
  std::map<const QWidget*, bool> stacked;
  void setStackedAbove(QWidget* window, bool above) override {
    stacked[window] = above;
    state[window] = above;
  }
  void raise(QWidget* window) override {
    ++raises;
    raised.push_back(window);
  }
  bool isTopmost(const QWidget* window) const override {
    const auto it = state.find(window);
    return it != state.end() && it->second;
  }
};
