#include "platform/session_bus.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

bool pointAtTheAbsentSessionBus() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) runtime = QStringLiteral("/run/user/") + QString::number(::getuid());
  const QString socket = runtime + QStringLiteral("/bus");
  struct stat st {};
  // A bus that listens there is found by the library itself.
  if (::stat(QFile::encodeName(socket).constData(), &st) == 0 && S_ISSOCK(st.st_mode)) return false;
  // The standard place, so that programs started from here find a bus that starts there later.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(socket));
  return true;
}
