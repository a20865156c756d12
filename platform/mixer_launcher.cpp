/*
 * Starts a detached program and knows it afterwards by process id alone, checking that it still
 * runs before trying to raise its window.
 */
#include "platform/mixer_launcher.h"

#include "platform/desktop_window.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <sys/types.h>

qint64 ProcessMixerLauncher::start(const QString& program, const QStringList& arguments) {
  if (program.isEmpty()) return 0;
  qint64 pid = 0;
  if (!QProcess::startDetached(program, arguments, QString(), &pid)) return 0;
  return pid;
}

bool ProcessMixerLauncher::isRunning(qint64 pid) {
  // To kill(), 0 and negative ids mean process groups, not one process.
  if (pid <= 0) return false;
  if (::kill(static_cast<pid_t>(pid), 0) != 0) return false;
  // A finished process that nobody has reaped yet still answers; its state letter says "Z".
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  // The name in parentheses may itself hold a ')', so the last one counts: in "7 (a)b) Z" the
  // state stands two places after it.
  const int close = line.lastIndexOf(')');
  return !(close >= 0 && close + 2 < line.size() && line.at(close + 2) == 'Z');
}

MixerLauncher::Activation ProcessMixerLauncher::activate(qint64 pid) {
  if (!isRunning(pid)) return Activation::Gone;
  return activateWindowOfProcess(pid) ? Activation::Raised : Activation::RunsUnseen;
}
