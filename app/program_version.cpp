#include "app/program_version.h"

#ifndef QV_VERSION_MAJOR
#error "the build defines QV_VERSION_MAJOR and QV_VERSION_MINOR from the project version"
#endif

int Program_Version_Major() { return QV_VERSION_MAJOR; }
int Program_Version_Minor() { return QV_VERSION_MINOR; }
QString Program_Version_Text() {
  return QString::number(Program_Version_Major()) + QLatin1Char('.') + QString::number(Program_Version_Minor());
}
