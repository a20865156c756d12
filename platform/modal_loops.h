#pragma once
// The event loops that windows run of their own: a modal dialog's exec, a message box, a pop-up
// menu. While one runs, the command that opened it is still on the stack beneath it, holding the
// objects it acts on. An end that cannot wait for the user (a signal from the desktop) must not
// tear those objects down under the running loop: it asks the loops to return, each as its
// Cancel would, and goes on once every one has returned and the commands beneath have finished.
#include <functional>

class QDialog;
class QMenu;
class QObject;
class QPoint;
class QAction;

namespace modal_loops {

// One running loop, from construction to destruction. `close` asks it to return as a cancel
// would; it answers false when it cannot yet (the loop has not started), and is asked again.
class Running {
 public:
  explicit Running(std::function<bool()> close);
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  int id_;
};

// How many run now.
int depth();

// Asks the running loops to return, the innermost first and each after the one above it has
// returned; from now on every loop that starts is asked at once. `then` runs once, from the
// event loop, when none runs any more (at once, posted, when none runs now). A second call
// while the first waits only replaces `then`.
void closeAllThen(std::function<void()> then);
// True from closeAllThen on (the program is ending).
bool closing();
// Back to the state of a new run (tests start many runs in one process).
void reset();

// `dialog`'s exec() as a running loop that its reject() closes; what exec() returned.
int exec(QDialog& dialog);
// The same with the closing of a dialog's own (the notepad keeps an unsaved note as it closes).
int exec(QDialog& dialog, const std::function<void()>& close);
// `menu`'s exec() at `where` as a running loop that closing the menu ends.
QAction* exec(QMenu& menu, const QPoint& where);

}  // namespace modal_loops

// The loops that one window's commands run beneath them: its boxes, dialogs and pop-up menus, and
// those of whatever its commands call. While one runs, the command beneath still holds what it
// acts on (the window, the song, the file), so a step that would take it away (closing the
// window, taking up another song) is held, and runs once the last loop has returned, from the
// event loop, when the command beneath has gone on.
class WindowLoops {
 public:
  // `window` is the context of the held step: the step goes with it.
  explicit WindowLoops(QObject& window) : window_(window) {}
  WindowLoops(const WindowLoops&) = delete;
  WindowLoops& operator=(const WindowLoops&) = delete;

  // One loop of the window's, for as long as it lives.
  class Up {
   public:
    explicit Up(WindowLoops& loops);
    ~Up();
    Up(const Up&) = delete;
    Up& operator=(const Up&) = delete;

   private:
    WindowLoops& loops_;
  };

  bool up() const { return depth_ > 0; }
  // True when a loop is up: `step` is then held (in place of one held before) for later; false
  // when none is, and the caller goes on at once.
  bool holdWhileUp(std::function<void()> step);

 private:
  QObject& window_;
  int depth_ = 0;
  std::function<void()> held_;
};
