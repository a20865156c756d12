#include "player/mainwindow/frm_dummy.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "app/techmod2.h"
#include "app/twips.h"
#include "player/mainwindow/techplay.h"
#include "player/transport/player_transport.h"

frmDummy::frmDummy(Techmod2& tm, QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowMinimizeButtonHint |
                                                                        Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
                                                     tm_(tm) {
  setObjectName("frmDummy");
  resize(twips::sizePx(4140, 2775));
  Form_Load();
}

void frmDummy::Form_Load() {
  QScreen* s = QGuiApplication::primaryScreen();
  const int screenH = s ? s->geometry().height() : 600;
  move(-width(), screenH + twips::toPx(500));
  setWindowTitle(QStringLiteral(" Quavermoor"));
  setEnabled(false);
}

void frmDummy::Form_Resize() {
  if (tm_.Starting || inResize_) return;
  inResize_ = true;
  setEnabled(false);
  if (tm_.HiddenByMinimise) {
    tm_.HiddenByMinimise = false;
    if (mainWindow) mainWindow->show();
    auto showIf = [](bool flag, QWidget* w) {
      if (flag && w) w->show();
    };
    if (mainWindow) {
      const MainWindowLinks& links = mainWindow->links();
      showIf(tm_.PlaylistShown, links.playlistWindow());
      showIf(tm_.KeyboardShown, links.keyboardWindow());
      showIf(tm_.InfoShown, links.lyricsWindow());
    }
    QCoreApplication::processEvents();
    if (mainWindow && mainWindow->transport() && !mainWindow->transport()->currentFile().isEmpty()) {
      const QLabel* title = mainWindow->label("LabMIDI");
      setWindowTitle(" Quavermoor - " + (title ? title->text() : QString()) + " ");
    }
  }
  if (!isMinimized()) showMinimized();
  QCoreApplication::processEvents();
  inResize_ = false;
}

void frmDummy::Form_Unload() {
  if (mainWindow) mainWindow->cmdExit_Click();
}

void frmDummy::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) Form_Resize();
}

void frmDummy::closeEvent(QCloseEvent* event) {
  // Closed by the orderly end: nothing more to do. Closed by the user: the program ends, unless
  // the main window's close was held back (an unsaved note kept).
  if (!tm_.Ending) {
    Form_Unload();
    if (mainWindow && !mainWindow->unloaded()) {
      event->ignore();
      return;
    }
  }
  event->accept();
}
