#include "player/mainwindow/taskbar_stand_in.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "app/services.h"
#include "app/twips.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"

TaskbarStandIn::TaskbarStandIn(Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      services_(services) {
  setObjectName("TaskbarStandIn");
  resize(twips::sizePx(4140, 2775));
  loadWindow();
}

void TaskbarStandIn::loadWindow() {
  QScreen* s = QGuiApplication::primaryScreen();
  const int screenH = s ? s->geometry().height() : 600;
  move(-width(), screenH + twips::toPx(500));
  setWindowTitle(QStringLiteral(" Quavermoor"));
  setEnabled(false);
}

void TaskbarStandIn::windowResized() {
  // Before the main window exists the start-up is still going.
  if (!mainWindow || mainWindow->links().starting() || inResize_) return;
  inResize_ = true;
  setEnabled(false);
  if (mainWindow->hiddenByMinimise) {
    mainWindow->hiddenByMinimise = false;
    mainWindow->show();
    auto showIf = [](bool flag, QWidget* w) {
      if (flag && w) w->show();
    };
    const MainWindowLinks& links = mainWindow->links();
    showIf(links.playlistShown(), links.playlistWindow());
    showIf(mainWindow->keyboardShown, links.keyboardWindow());
    showIf(mainWindow->lyricsWindowShown, links.lyricsWindow());
    mainWindow->keepControlsUncovered();
    if (const PlayerTransport* t = mainWindow->transport(); t && !t->currentFile().isEmpty())
      setWindowTitle(" Quavermoor - " + t->title() + " ");
  }
  // The state change this causes comes back through changeEvent as a minimised state, which asks
  // for nothing: no guard needs to outlast this call.
  if (!isMinimized()) showMinimized();
  inResize_ = false;
}

void TaskbarStandIn::unloadWindow() {
  if (mainWindow) mainWindow->closeButtonClicked();
}

void TaskbarStandIn::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) windowResized();
}

void TaskbarStandIn::closeEvent(QCloseEvent* event) {
  // Closed by the orderly end: nothing more to do. Closed by the user: the program ends, unless
  // the main window's close was held back (an unsaved note kept).
  if (!(mainWindow && mainWindow->links().programEnding())) {
    unloadWindow();
    if (mainWindow && !mainWindow->unloaded()) {
      event->ignore();
      return;
    }
  }
  event->accept();
}
