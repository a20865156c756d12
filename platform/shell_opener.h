#pragma once
// Opening a document or web address with the desktop's default application. Real: QDesktopServices
// (never a shell command line); fake: records every address and answers from a script.
#include <QUrl>
#include <deque>
#include <vector>

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // True when the desktop accepted the address.
  virtual bool open(const QUrl& url) = 0;
};

class QtShellOpener : public ShellOpener {
 public:
  bool open(const QUrl& url) override;
};
