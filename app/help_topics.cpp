/*
 * Maps a help topic number to an existing HTML page, trying the current help folder before the
 * English one; folder paths must end in a slash, because page names are simply appended.
 */
#include "app/help_topics.h"

#include <QFileInfo>

#include "app/services.h"

namespace {
QString pageIn(const QString& folder, int context) {
  const QString p = folder + helpPageName(context);
  return QFileInfo(p).isFile() ? p : QString();
}
}  // namespace

QString helpPageName(int context) {
  return context == 0 ? QStringLiteral("index.html") : QString::number(context) + ".html";
}

QString helpPagePath(const Services& services, int context) {
  QString p = pageIn(services.paths().helpPath, context);
  if (p.isEmpty()) p = pageIn(services.paths().appDir + "help/QV_EN/", context);
  return p;
}
