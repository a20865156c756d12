#pragma once
// The scriptable fake of platform/message_box.h, for tests and benchmarks.
#include <functional>

#include "platform/message_box.h"

class FakeMessageBoxes : public MessageBoxes {
 public:
  // Answers given in order; when the script runs out, each box gets its default button.
  std::deque<MsgResult> answers;
  std::vector<MsgBoxRequest> shown;
  // Set: the next box stays open, running a loop of its own with this inside it, until the
  // program closes it (then it answers Cancel, as the real box does).
  std::function<void()> whileShown;
  // Set: the next box stays open, running a loop of its own with this inside it, and is answered
  // from the script once it has run (Cancel when the program closed it meanwhile).
  std::function<void()> answerAfter;
  MsgResult show(const MsgBoxRequest& request, QWidget* parent = nullptr) override;
};
