#pragma once
// Keeping a window above the others. Real: Qt::WindowStaysOnTopHint switched on the window as it
// stands (never a new native window, so dialogs open on it stay its own), shown without taking the
// focus; fake: records the calls and the resulting state per window.
#include <map>
#include <vector>

class QWidget;

class WindowTopmost {
 public:
  virtual ~WindowTopmost() = default;
  virtual void setTopmost(QWidget* window, bool topmost) = 0;
  // The same state for a window that goes with another (one docked to the main window), without
  // showing it: a hidden window takes the state when it is shown.
  virtual void setStackedAbove(QWidget* window, bool above) = 0;
  // Brings the window to the top of the normal windows without changing its topmost state.
  virtual void raise(QWidget* window) = 0;
  virtual bool isTopmost(const QWidget* window) const = 0;
};

class QtWindowTopmost : public WindowTopmost {
 public:
  void setTopmost(QWidget* window, bool topmost) override;
  void setStackedAbove(QWidget* window, bool above) override;
  void raise(QWidget* window) override;
  bool isTopmost(const QWidget* window) const override;
};
