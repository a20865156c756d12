#include "fakes/fake_message_box.h"

MsgResult FakeMessageBoxes::show(const MsgBoxRequest& request, QWidget*) {
  shown.push_back(request);
  if (answers.empty()) return request.defaultButton;
  const MsgResult r = answers.front();
  answers.pop_front();
  return r;
}
