/*
 * Gives the dialogs one common look: window flags, fonts, icons and sizes laid out in twips. A
 * dialog calls setUpDialog before it makes its controls, and may call widenToFit once its texts
 * are known.
 */
#include "windows/dialogs/dialog_look.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QWidget>

#include "app/twips.h"

void setUpDialog(QDialog* dialog, const char* name, const QString& appDir, int widthTw, int heightTw) {
  // CustomizeWindowHint switches off the default title-bar buttons, so just the hints named here
  // remain.
  dialog->setWindowFlags(dialog->windowFlags() | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  dialog->setObjectName(QLatin1String(name));
  dialog->setModal(true);
  dialog->setFont(dialogFont());
  dialog->setWindowIcon(programIcon(appDir));
  dialog->setFixedSize(twips::sizePx(widthTw, heightTw));
}

QPushButton* namedButton(QWidget* parent, const char* name, const QRect& rectTw) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(twips::rectPx(rectTw.x(), rectTw.y(), rectTw.width(), rectTw.height()));
  return b;
}

QFont dialogFont() {
  QFont f(QStringLiteral("Arial"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(8.25);
  return f;
}

QFont fixedListFont() {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSizeF(8.25);
  return f;
}

QIcon programIcon(const QString& appDir, const QString& name) {
  const QString file = appDir + QStringLiteral("icons/") + name + QStringLiteral(".svg");
  // An empty `appDir` would make the path relative to the working directory, so it goes straight
  // to the icon theme.
  if (!appDir.isEmpty() && QFile::exists(file)) return QIcon(file);
  return QIcon::fromTheme(name);
}

void widenToFit(QWidget* dialog, int left, int textWidth, int margin) {
  // With left 8, text 400 and margin 8 the need is 416: a dialog of 344 pixels grows to 416, one
  // of 500 stays.
  const int need = left + textWidth + margin;
  if (need > dialog->width()) dialog->setFixedWidth(need);
}
