#pragma once
// A dialog that sees every key before its controls: `filter` is installed on the window and on
// every widget inside it (those made later not included).
#include <QObject>
#include <functional>

class QEvent;
class QKeyEvent;
class QWidget;

void installKeyPreview(QWidget* window, QObject* filter);
// Alt+F4 as the Windows program closed its windows.
bool isAltF4(int key, int modifiers);

// The keys the core's dialogs share: Esc and Alt+F4 cancel, Enter confirms, F1 asks for help.
// The filter answers them before the focused control sees them; a key the dialog has no answer
// for (an empty one) is left to its controls, so that Enter presses the default button there.
class DialogKeyFilter : public QObject {
 public:
  struct Answers {
    std::function<void()> cancel;
    std::function<void()> confirm;
    std::function<void()> help;
  };
  // Installs itself on the dialog and on the widgets it holds now; the dialog owns it.
  DialogKeyFilter(QWidget& dialog, Answers answers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Null for a key that is not one of the shared ones.
  const std::function<void()>* answerTo(const QKeyEvent& key) const;

  Answers answers_;
};

// A window's own keys, before its controls: each key reaches them once, at the widget it arrives
// at first (the focused control, else the window). A key the control then leaves travels up
// through its parents, and the window must not take it a second time on the way.
class WindowKeyFilter : public QObject {
 public:
  // True when the key was the window's and goes no further.
  using KeyAnswer = std::function<bool(QObject* receiver, const QKeyEvent& key)>;
  // Installs itself on the window and on the widgets it holds now; the window owns it. A held
  // key's repeats are presses only: `released` hears the key once, when it is let go.
  WindowKeyFilter(QWidget& window, KeyAnswer pressed, KeyAnswer released);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  KeyAnswer pressed_;
  KeyAnswer released_;
};
