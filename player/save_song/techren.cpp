/*
 * Asks for a new file name in a frameless modal box: the key filter settles the text and ends the
 * box, and the static call then returns it, empty after Esc, a blank or an unchanged name.
 */
#include "player/save_song/techren.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "app/twips.h"

TechRen::TechRen(const QString& oldName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), oldName_(oldName) {
  setObjectName(QStringLiteral("TechRen"));
  setModal(true);
  resize(twips::sizePx(3225, 315));
  txtFile = new QLineEdit(this);
  txtFile->setObjectName(QStringLiteral("txtFile"));
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  txtFile->setFont(f);
  txtFile->setGeometry(rect());
  txtFile->setText(oldName);
  txtFile->selectAll();
  txtFile->installEventFilter(this);
}

bool TechRen::eventFilter(QObject* watched, QEvent* event) {
  // Caught at the line edit, before it or the dialog's own key handling can act on Return or Esc.
  if (watched == txtFile && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      const QString text = txtFile->text().trimmed();
      renameText_ = text == oldName_ ? QString() : text;
      accept();
      return true;
    }
    if (key == Qt::Key_Escape) {
      renameText_.clear();
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QString TechRen::Ask_New_Name(const QString& oldName, const QRect& rowRect, QWidget* parent) {
  TechRen box(oldName, parent);
  if (rowRect.isValid()) {
    // Only the height stays the box's own. As a top-level window it is placed in screen
    // coordinates, and the edit is resized by hand because no layout does it.
    box.setGeometry(rowRect.left(), rowRect.top(), rowRect.width(), box.height());
    box.txtFile->setGeometry(box.rect());
  }
  box.exec();
  return box.renameText();
}
