/*
 * Gives the dialogs a common look: their fonts, their icons and a width that suits the text.
 */
#include "app/dialogs/dialog_look.h"

#include <QFile>
#include <QWidget>

QFont Dialog_Font() {
  QFont f(QStringLiteral("Arial"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(8.25);
  return f;
}

QFont Fixed_List_Font() {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSizeF(8.25);
  return f;
}

QIcon Program_Icon(const QString& appDir, const QString& name) {
  const QString file = appDir + QStringLiteral("icons/") + name + QStringLiteral(".svg");
  if (!appDir.isEmpty() && QFile::exists(file)) return QIcon(file);
  return QIcon::fromTheme(name);
}

void Widen_To_Fit(QWidget* dialog, int left, int textWidth, int margin) {
  // Widens only: left 100, text 200 and margin 10 need 310 pixels, so a dialog 250 wide grows and
  // one 400 wide stays.
  const int need = left + textWidth + margin;
  if (need > dialog->width()) dialog->setFixedWidth(need);
}
