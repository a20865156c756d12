/*
 * Turns a message box request into a modal QMessageBox and its answer back into a MsgResult. The
 * factory functions fill a request through one helper, each fixing its own buttons, icon and
 * default. The caller may still set a title before passing it to show(), which maps each field to
 * its Qt counterpart, runs the box and maps the pressed button back. No state is kept between
 * boxes.
 */
#include "platform/message_box.h"

#include <QMessageBox>

#include "platform/modal_loops.h"
#include "platform/shown_text.h"

namespace {
// Leaves the title empty, which show() replaces with the program's name.
MsgBoxRequest box(const QString& text, MsgButtons buttons, MsgIcon icon, MsgResult defaultButton) {
  MsgBoxRequest r;
  r.text = text;
  r.buttons = buttons;
  r.icon = icon;
  r.defaultButton = defaultButton;
  return r;
}
}  // namespace

MsgBoxRequest MsgBoxRequest::error(const QString& text) {
  return box(text, MsgButtons::Ok, MsgIcon::Critical, MsgResult::Ok);
}
MsgBoxRequest MsgBoxRequest::warning(const QString& text) {
  return box(text, MsgButtons::Ok, MsgIcon::Exclamation, MsgResult::Ok);
}
MsgBoxRequest MsgBoxRequest::information(const QString& text) {
  return box(text, MsgButtons::Ok, MsgIcon::Information, MsgResult::Ok);
}
MsgBoxRequest MsgBoxRequest::notice(const QString& text) {
  return box(text, MsgButtons::Ok, MsgIcon::None, MsgResult::Ok);
}
MsgBoxRequest MsgBoxRequest::retryOrCancel(const QString& text) {
  return box(text, MsgButtons::RetryCancel, MsgIcon::Question, MsgResult::Cancel);
}
MsgBoxRequest MsgBoxRequest::okOrCancel(const QString& text) {
  return box(text, MsgButtons::OkCancel, MsgIcon::Question, MsgResult::Ok);
}
MsgBoxRequest MsgBoxRequest::question(const QString& text) {
  return box(text, MsgButtons::YesNo, MsgIcon::Question, MsgResult::No);
}
MsgBoxRequest MsgBoxRequest::warningQuestion(const QString& text) {
  return box(text, MsgButtons::YesNo, MsgIcon::Exclamation, MsgResult::No);
}
// Differs from question() only in the default button, so swapping the two reverses what Enter
// answers.
MsgBoxRequest MsgBoxRequest::offer(const QString& text) {
  return box(text, MsgButtons::YesNo, MsgIcon::Question, MsgResult::Yes);
}
// Callers have three answers to tell apart here: No and Cancel come back as different results.
MsgBoxRequest MsgBoxRequest::offerOrCancel(const QString& text) {
  return box(text, MsgButtons::YesNoCancel, MsgIcon::Question, MsgResult::Yes);
}

MsgResult QtMessageBoxes::show(const MsgBoxRequest& request, QWidget* parent) {
  QMessageBox box(parent);
  // Plain text: a file name holding "<b>" is a name, not markup.
  box.setTextFormat(Qt::PlainText);
  // Only the shown copy is cut; the request keeps its whole text.
  box.setText(cutForDisplay(request.text));
  box.setWindowTitle(request.title.isEmpty() ? QStringLiteral("Quavermoor") : request.title);
  switch (request.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
  }
  QMessageBox::StandardButtons buttons;
  switch (request.buttons) {
    case MsgButtons::Ok: buttons = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::RetryCancel: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
  }
  box.setStandardButtons(buttons);
  auto toStd = [](MsgResult r) {
    switch (r) {
      case MsgResult::Ok: return QMessageBox::Ok;
      case MsgResult::Cancel: return QMessageBox::Cancel;
      case MsgResult::Yes: return QMessageBox::Yes;
      case MsgResult::No: return QMessageBox::No;
      case MsgResult::Retry: return QMessageBox::Retry;
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return QMessageBox::Ok;
  };
  // Has to follow setStandardButtons: Qt looks the default up among the buttons the box already
  // has, and ignores one that is not there.
  box.setDefaultButton(toStd(request.defaultButton));
  // A box closed without an answer (the program ends) answers Cancel.
  switch (modal_loops::exec(box)) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    default: return MsgResult::Cancel;
  }
}
