#pragma once
// Opening a document or web address with the desktop's default application. Real: the desktop's
// opener xdg-open, started with an argument list (never a shell command line) and watched: it
// returns at once, and only its exit status says whether any program took the address (no browser,
// no handler for the type). Fake: records every address and answers from a script.
#include <QUrl>
#include <deque>
#include <functional>
#include <vector>

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // True when the desktop's opener was started with the address. `failedLater` runs (on the GUI
  // thread) when the opener reports afterwards that nothing could open it.
  virtual bool open(const QUrl& url, std::function<void()> failedLater) = 0;
};

class DesktopShellOpener : public ShellOpener {
 public:
  // `opener`: the program to run with the address as its one argument.
  explicit DesktopShellOpener(QString opener = QStringLiteral("xdg-open")) : opener_(std::move(opener)) {}
  bool open(const QUrl& url, std::function<void()> failedLater) override;

 private:
  QString opener_;
};
