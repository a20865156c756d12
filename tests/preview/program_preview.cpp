// Runs the whole program in a scene, for looking at it (screenshots):
//   program_preview keyboard|lyrics|notepad|about|button:NAME|failed:DAMAGED EN|IT [song.mid]
// keyboard: the start with the keyboard docked below; lyrics: a song with words opened in track
// mode with the lyrics window shown; notepad: the same song's notepad with a note typed; about:
// the about box over the main window; button:NAME: the song opened in track mode, then the main
// window's button NAME clicked (searchButton the search window, saveButton the save-song window);
// failed:DAMAGED: the song opened in track mode, then the file DAMAGED, its message answered. The settings live in memory, the media back ends are
// scripted; the MIDI devices are the system's (the built-in synth without sound).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>

#include "player/transport/player_transport.h"
#include "app/services.h"
#include "companions/notepad/notepad_window.h"
#include "fakes/fakes.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "program/program.h"

int main(int argc, char** argv) {
  // The messages and captions of both languages come from the source tree's data folder.
  if (qEnvironmentVariableIsEmpty("QUAVERMOOR_DATA_DIR")) qputenv("QUAVERMOOR_DATA_DIR", QV_DATA_DIR);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: program_preview keyboard|lyrics|notepad|about|button:NAME|failed:DAMAGED EN|IT [song.mid]\n");
    return 2;
  }
  const QString scene = args[0], lang = args[1];
  const QString song = args.value(2);

  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  services.setProgramEnd(std::make_unique<FakeProgramEnd>());
  services.setInstanceLock(std::make_unique<FakeInstanceLock>());
  services.saveSetting("UserDef", "Language", lang);
  services.saveSetting("UserDef", "ShowTips", "0");
  services.saveSetting("Linked", "MID", "Y");
  services.saveSetting("MidiOut", "SynthDriver", "null");
  if (scene != "keyboard") services.saveSetting("UserDef", "SWEDIT", "-1");
  Program program(services);
  MediaHosts hosts = fakeMediaHosts();
  for (MediaPlayer* p : {hosts.mediaPlayer.get(), hosts.mediaProbe.get()})
    if (auto* f = dynamic_cast<FakeMediaPlayer*>(p)) f->durations[song] = 95;
  program.setMediaHosts(std::make_unique<MediaHosts>(std::move(hosts)));
  program.start({});
  MainWindow* main = program.mainWindow();
  if (!main) return 1;

  const bool clicks = scene.startsWith("button:");
  const bool fails = scene.startsWith("failed:");
  if (scene == "lyrics" || scene == "notepad" || fails || (clicks && !song.isEmpty())) {
    if (!QFileInfo(song).isFile()) {
      std::fprintf(stderr, "no song %s\n", qPrintable(song));
      return 2;
    }
    program.transport()->setChosenFile(song);  // as an open dialog leaves it: the save-song window proposes its name
    program.openMediaFile(song, OpenRequest::ListInRecent, 0, false);
    main->stopButtonClicked();
  }
  if (scene == "notepad") {
    main->button("notepadButton")->click();
    if (NotepadWindow* n = program.notepad()->window())
      n->noteEditor->setPlainText(QString::fromUtf8("Capo on the 2nd fret.\nVerse 2: slower, la voce più piano.\n"));
  }
  if (clicks)
    QTimer::singleShot(0, main, [main, name = scene.mid(7)] {
      // The track panel's buttons are the main window's children, not its named controls.
      QAbstractButton* b = main->button(name);
      if (!b) b = main->findChild<QAbstractButton*>(name);
      if (b) b->click();
    });
  if (fails) {
    // The damaged file's message is answered as Escape answers it (Cancel, or OK), then the
    // window shows what the failed open left.
    auto* answer = new QTimer(main);
    QObject::connect(answer, &QTimer::timeout, main, [answer] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        QMetaObject::invokeMethod(box, "reject");
        answer->stop();
      }
    });
    answer->start(300);
    QTimer::singleShot(0, main, [&program, damaged = scene.mid(7)] {
      program.openMediaFile(damaged, OpenRequest::ListInRecent, 0, false);
    });
  }
  if (scene == "about") QTimer::singleShot(0, main, [main] { main->action("aboutItem")->trigger(); });
  return app.exec();
}
