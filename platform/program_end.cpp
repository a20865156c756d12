#include "platform/program_end.h"

#include <QCoreApplication>

void QtProgramEnd::end(int code) { QCoreApplication::exit(code); }
