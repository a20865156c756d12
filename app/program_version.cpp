/*
 * Turns the version macros set by the build into numbers and a dotted text: 2 and 5 give "2.5".
 */
#include "app/program_version.h"

#ifndef QV_VERSION_MAJOR
#error "the build defines QV_VERSION_MAJOR and QV_VERSION_MINOR from the project version"
#endif

int programVersionMajor() { return QV_VERSION_MAJOR; }
int programVersionMinor() { return QV_VERSION_MINOR; }
QString programVersionText() {
  return QString::number(programVersionMajor()) + QLatin1Char('.') + QString::number(programVersionMinor());
}
