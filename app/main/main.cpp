#include <QApplication>

#include "app/techmod2.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Quavermoor");
  QCoreApplication::setApplicationName("Quavermoor");
  Techmod2 tm;
  return 0;
}
