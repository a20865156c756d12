/*
 * Runs the program from start-up to shutdown; tm is created after the QApplication and so
 * destroyed before it.
 */
#include <QApplication>

#include "app/core_start.h"
#include "app/techmod2.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Quavermoor");
  QCoreApplication::setApplicationName("Quavermoor");
  Techmod2 tm;
  tm.Starting = true;
  Init_Core(tm);
  Read_Start_Values(tm);
  tm.Starting = false;
  End_Core(tm);
  return 0;
}
