#include "platform/shell_opener.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <vector>

bool DesktopShellOpener::open(const QUrl& url, std::function<void()> failedLater) {
  if (!url.isValid() || url.isEmpty()) return false;
  const QString program = QStandardPaths::findExecutable(opener_);
  if (program.isEmpty()) return false;
  // The opener may stay as long as the program it hands the address to (a browser started in the
  // foreground on a desktop it does not know): it must outlive this call and the program's end,
  // and deleting a QProcess kills its process. So it has no owner and is deleted only once it has
  // ended; one still running at the end stays listed here, and runs on.
  static auto* running = new std::vector<QProcess*>;
  auto* p = new QProcess;
  running->push_back(p);
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  p->setInputChannelMode(QProcess::ForwardedInputChannel);
  QObject::connect(p, &QProcess::finished, p, [p, failedLater](int code, QProcess::ExitStatus status) {
    std::erase(*running, p);
    p->deleteLater();
    if ((status != QProcess::NormalExit || code != 0) && failedLater) failedLater();
  });
  p->start(program, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
  if (!p->waitForStarted(5000)) {
    std::erase(*running, p);
    p->deleteLater();
    return false;
  }
  return true;
}
