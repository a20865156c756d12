#include "platform/shell_opener.h"

#include <QDesktopServices>

bool QtShellOpener::open(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }
