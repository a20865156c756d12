#pragma once
// The taskbar placeholder: the program's one taskbar entry. It sits minimised off the screen; a
// restore from the taskbar brings back the windows that the main window's minimise button hid and
// minimises the placeholder again; closing it ends the program like the exit button.
#include <QPointer>
#include <QWidget>
#include <functional>

class Techmod2;
class TechPlay;

class frmDummy : public QWidget {
  Q_OBJECT
 public:
  explicit frmDummy(Techmod2& tm, QWidget* parent = nullptr);

  // The main window; its links name the companion windows to bring back.
  QPointer<TechPlay> mainWindow;

  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  // Tests and restores without a window manager call this with the state to act on.
  bool minimisedState() const { return isMinimized(); }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Techmod2& tm_;
  bool inResize_ = false;
};
