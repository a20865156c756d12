#pragma once
// Message boxes: the real backend shows a QMessageBox; the fake answers from a script and records
// every box it was asked to show, so that Retry/Cancel paths run headless.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct MsgBoxRequest {
  QString text;
  QString title;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
  // The button that Enter presses; the Part's rules choose it (Cancel for Retry/Cancel, No for Yes/No).
  MsgResult defaultButton = MsgResult::Ok;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual MsgResult show(const MsgBoxRequest& request, QWidget* parent = nullptr) = 0;
};

class QtMessageBoxes : public MessageBoxes {
 public:
  MsgResult show(const MsgBoxRequest& request, QWidget* parent = nullptr) override;
};
