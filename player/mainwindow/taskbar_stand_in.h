#pragma once
// The taskbar placeholder: the program's one taskbar entry. It sits minimised off the screen; a
// restore from the taskbar brings back the windows that the main window's minimise button hid and
// minimises the placeholder again; closing it ends the program like the exit button.
#include <QPointer>
#include <QWidget>
#include <functional>

class Services;
class MainWindow;

class TaskbarStandIn : public QWidget {
  Q_OBJECT
 public:
  explicit TaskbarStandIn(Services& services, QWidget* parent = nullptr);

  // The main window; its links name the companion windows to bring back.
  QPointer<MainWindow> mainWindow;

  void loadWindow();
  void windowResized();
  void unloadWindow();
  // Tests and restores without a window manager call this with the state to act on.
  bool minimisedState() const { return isMinimized(); }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Services& services_;
  bool inResize_ = false;
};
