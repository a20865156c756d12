/*
 * Shows a frameless modal box filled by a single line edit and hands back the name typed into it.
 * An event filter on the edit turns Return, Enter and Escape into accept or reject and settles
 * `renameText_` first, which askNewName reads once the modal loop has ended.
 */
#include "player/save_song/rename_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "app/twips.h"
#include "platform/modal_loops.h"

RenameDialog::RenameDialog(const QString& oldName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), oldName_(oldName) {
  setObjectName(QStringLiteral("RenameDialog"));
  setModal(true);
  resize(twips::sizePx(3225, 315));
  fileNameBox = new QLineEdit(this);
  fileNameBox->setObjectName(QStringLiteral("fileNameBox"));
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  fileNameBox->setFont(f);
  fileNameBox->setGeometry(rect());
  fileNameBox->setText(oldName);
  fileNameBox->selectAll();
  fileNameBox->installEventFilter(this);
}

bool RenameDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fileNameBox && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      const QString text = fileNameBox->text().trimmed();
      // With "a.mid" as the old name, typing " a.mid " is trimmed to the same name and gives the
      // empty answer, just as Escape does.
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

QString RenameDialog::askNewName(const QString& oldName, const QRect& rowRect, QWidget* parent) {
  RenameDialog box(oldName, parent);
  if (rowRect.isValid()) {
    box.setGeometry(rowRect.left(), rowRect.top(), rowRect.width(), box.height());
    // No layout manages the edit, so it has to be fitted by hand to the box's new width.
    box.fileNameBox->setGeometry(box.rect());
  }
  modal_loops::exec(box);
  return box.renameText();
}
