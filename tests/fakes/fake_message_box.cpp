/*
 * Records each message box and answers it from the script, if asked after a nested loop.
 */
#include "fakes/fake_message_box.h"

#include <utility>

#include "fakes/fake_modal_loop.h"

MsgResult FakeMessageBoxes::show(const MsgBoxRequest& request, QWidget*) {
  shown.push_back(request);
  if (whileShown) {
    // Cleared before it runs, so a box shown inside the loop does not run it again.
    runFakeModalLoop(std::exchange(whileShown, nullptr));
    return MsgResult::Cancel;
  }
  if (answerAfter && runFakeModalLoopAround(std::exchange(answerAfter, nullptr))) return MsgResult::Cancel;
  if (answers.empty()) return request.defaultButton;
  const MsgResult r = answers.front();
  answers.pop_front();
  return r;
}
