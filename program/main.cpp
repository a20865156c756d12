#include <QApplication>

#include "app/techmod2.h"
#include "platform/font_warm_up.h"
#include "platform/media_warm_up.h"
#include "platform/midi_synth.h"
#include "program/launch_probe.h"
#include "program/program.h"

int main(int argc, char** argv) {
  Warm_Up_Media_Framework();  // all beside the connection to the windowing system
  Warm_Up_Fonts();
  {
    // The whole command-line text is the path (the program's start-up reads it the same way).
    QStringList words;
    for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
    WarmUpSynthLibraryFor(words.join(' '));
  }
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Quavermoor");
  QCoreApplication::setApplicationName("Quavermoor");
  // The main window and the tool windows hide and show; only the orderly end quits.
  app.setQuitOnLastWindowClosed(false);
  Report_First_Show_Of_Main_Window_If_Asked(app);
  int rc = 0;
  {
    Techmod2 tm;
    Program program(tm);
    program.start(app.arguments().mid(1));
    if (!program.programEnding()) rc = app.exec();
  }
  return rc;
}
