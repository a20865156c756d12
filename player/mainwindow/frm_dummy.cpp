/*
 * Keeps a disabled window outside the screen whose restoring brings the hidden main window back
 * and whose closing ends the program. changeEvent() calls Form_Resize() when a state change leaves
 * this window not minimized; that shows the main window and its companions, then minimizes this
 * one again. closeEvent() asks the main window to exit through Form_Unload() and refuses the close
 * if it is still loaded afterwards.
 */
#include "player/mainwindow/frm_dummy.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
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
  // A full width left of x 0 and lower than the screen's height, which is taken as 600 when there
  // is no screen.
  move(-width(), screenH + twips::toPx(500));
  setWindowTitle(QStringLiteral(" Quavermoor"));
  setEnabled(false);
}

void frmDummy::Form_Resize() {
  // Before the main window exists the start-up is still going.
  if (!mainWindow || mainWindow->links().starting() || inResize_) return;
  // Showing windows and processing events below can deliver another state change to this window;
  // the flag makes such a nested call return at once.
  inResize_ = true;
  setEnabled(false);
  if (mainWindow->HiddenByMinimise) {
    mainWindow->HiddenByMinimise = false;
    mainWindow->show();
    auto showIf = [](bool flag, QWidget* w) {
      if (flag && w) w->show();
    };
    const MainWindowLinks& links = mainWindow->links();
    showIf(links.playlistShown(), links.playlistWindow());
    showIf(mainWindow->KeyboardShown, links.keyboardWindow());
    showIf(mainWindow->InfoShown, links.lyricsWindow());
    mainWindow->keepControlsUncovered();
    QCoreApplication::processEvents();
    // The events just processed can run code that ends the main window, so the pointer is tested
    // again before use.
    if (const PlayerTransport* t = mainWindow ? mainWindow->transport() : nullptr; t && !t->currentFile().isEmpty())
      setWindowTitle(" Quavermoor - " + t->title() + " ");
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
  // The showMinimized() in Form_Resize() also arrives here as a state change, and is passed over
  // because the window is then minimized.
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) Form_Resize();
}

void frmDummy::closeEvent(QCloseEvent* event) {
  // Closed by the orderly end: nothing more to do. Closed by the user: the program ends, unless
  // the main window's close was held back (an unsaved note kept).
  if (!(mainWindow && mainWindow->links().programEnding())) {
    Form_Unload();
    if (mainWindow && !mainWindow->unloaded()) {
      event->ignore();
      return;
    }
  }
  event->accept();
}
