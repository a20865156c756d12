#pragma once
// The scriptable fake of platform/message_box.h, for tests and benchmarks.
#include "platform/message_box.h"

class FakeMessageBoxes : public MessageBoxes {
 public:
  // Answers given in order; when the script runs out, each box gets its default button.
  std::deque<MsgResult> answers;
  std::vector<MsgBoxRequest> shown;
  MsgResult show(const MsgBoxRequest& request, QWidget* parent = nullptr) override;
};
