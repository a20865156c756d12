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
  // Empty: the program's name.
  QString title;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
  // The button that Enter presses.
  MsgResult defaultButton = MsgResult::Ok;

  // The kinds of box the program shows. Each fixes the buttons, the icon and the button Enter
  // presses, so that a box of one kind answers Enter the same way wherever it comes from.
  // Something failed: OK beside the stop sign.
  static MsgBoxRequest error(const QString& text);
  // Something the user should know went otherwise than asked: OK beside the warning sign.
  static MsgBoxRequest warning(const QString& text);
  // A hint on what to do next: OK beside the information sign.
  static MsgBoxRequest information(const QString& text);
  // A plain message: OK and no sign.
  static MsgBoxRequest notice(const QString& text);
  // Something not ready yet: Retry or Cancel. Enter cancels, so that a held key cannot try for ever.
  static MsgBoxRequest retryOrCancel(const QString& text);
  // An action to go ahead with: OK or Cancel, Enter goes ahead.
  static MsgBoxRequest okOrCancel(const QString& text);
  // A Yes that cannot be undone (a file replaced, moved to the trash): Yes or No, Enter answers No.
  static MsgBoxRequest question(const QString& text);
  // As a question, for a Yes that interrupts what runs (the song stopped): the warning sign.
  static MsgBoxRequest warningQuestion(const QString& text);
  // A Yes that keeps the user's work (saves it, takes it back): Yes or No, Enter answers Yes.
  static MsgBoxRequest offer(const QString& text);
  // As an offer, with Cancel besides for leaving everything as it is.
  static MsgBoxRequest offerOrCancel(const QString& text);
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
