#pragma once
// The rename box: a borderless one-line editor laid over the file list's row. Enter gives the
// trimmed new name ("" when it equals the old one), Esc gives "".
#include <QDialog>
#include <QString>

class QLineEdit;

class RenameDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RenameDialog(const QString& oldName, QWidget* parent = nullptr);
  // Shown modally over `rowRect` (global coordinates); the name the user gave, or "".
  static QString askNewName(const QString& oldName, const QRect& rowRect, QWidget* parent);

  QLineEdit* fileNameBox = nullptr;
  // RenameText: the answer once the box has closed.
  QString renameText() const { return renameText_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString oldName_;
  QString renameText_;
};
