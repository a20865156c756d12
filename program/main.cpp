#include <QApplication>
#include <cstdlib>

#include "app/services.h"
#include "platform/end_signals.h"
#include "platform/font_warm_up.h"
#include "platform/media_warm_up.h"
#include "platform/midi_synth.h"
#include "platform/session_bus.h"
#include "program/launch_probe.h"
#include "program/program.h"
#include "program/program_entry.h"
#include "program/song_ahead.h"
#include "start/process_start.h"

namespace {
// The program while it runs, for the last chance below.
Program* running = nullptr;

// The windowing system's connection broke: Qt ends the process with exit() and no orderly end.
// What the user set, and an unsaved note, are kept on the way out.
void lastChance() {
  if (Program* p = running) {
    running = nullptr;
    try {
      p->keepWhatCanBeKept();
    } catch (...) {
    }
  }
}
}  // namespace

int quavermoorProgramMain(int argc, char** argv, ProcessStart* start) {
  useProcessStart(start);
  // Before anything else is made: a logout during a slow start ends the program in order too,
  // once it can (the request waits for the event loop).
  EndSignals::catchFromNow();
  // The whole command-line text is the path (the program's start-up reads it the same way).
  QStringList words;
  for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  // What a listener waits for does not wait for the windows: the song begins to play now, and the
  // player made with the windows takes it over where it stands.
  CommandLineSongAhead songAhead(words.join(' '));
  songAhead.waitUntilTheSongStarts();
  warmUpMediaFramework();     // all beside the connection to the windowing system
  warmUpFonts();
  warmUpBuiltInSynthAtProcessStartFor(words.join(' '), !songAhead.begun());
  pointAtTheAbsentSessionBus();
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Quavermoor");
  QCoreApplication::setApplicationName("Quavermoor");
  // The main window and the tool windows hide and show; only the orderly end quits.
  app.setQuitOnLastWindowClosed(false);
  reportFirstShowOfMainWindowIfAsked(app);
  int rc = 0;
  {
    Services services;
    songAhead.handTo(services);
    Program program(services);
    // A logout, Ctrl+C or a closed terminal end the program as Exit does.
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::endRequested, &program, [&program] { program.endWithoutAsking(); });
    // Registered after the settings store came up, so that it runs before the store's own
    // clean-up at exit.
    running = &program;
    static const bool registered = std::atexit(lastChance) == 0;
    (void)registered;
    program.start(app.arguments().mid(1));
    if (!program.programEnding()) rc = app.exec();
    running = nullptr;
  }
  return rc;
}
