// The save-song window in the whole program on fake devices: the track panel's Save shows it over
// the main window (made once, kept for the run), its Notepad button the program's notepad, and OK
// writes the loaded song as it sounds now: a channel muted in the grid is muted in the copy.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "companions/notepad/notepad_window.h"
#include "engine/track_panel.h"
#include "formats/midi_file.h"
#include "player/mainwindow/main_window.h"
#include "player/save_song/save_song_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "program/wire_save_song.h"
#include "program_run.h"
#include "support/smf_builder.h"

TEST(ProgramSaveSong, TheTrackPanelsSaveWritesTheSongAsItSoundsNow) {
  const QString folder = qvtest::tempPath("save-run");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  qvtest::TrackBytes t;
  t.meta(0, 3, "Melody").program(0, 1, 40).program(0, 2, 33);
  for (int i = 0; i < 4; ++i) t.on(0, 1, 60 + i).off(96, 1, 60 + i).on(0, 2, 36).off(96, 2, 36);
  t.end();
  const QString song = folder + "/tune.mid";
  {
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(qvtest::song(1, 96, {t}));
  }

  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");
  run.services.saveSetting("UserDef", "MidPath", folder);
  run.start({});
  run.playable(song);
  MainWindow& main = *run.program->mainWindow();
  run.program->transport()->setChosenFile(song);  // as an open dialog leaves it
  run.program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  ASSERT_TRUE(run.program->mainWindow()->trackPanelShown);
  main.trackPanel()->panel().gridClick(1, 0);  // channel 1 off
  ASSERT_TRUE(run.program->songEngine().channels().channel(1).muted);

  ASSERT_NE(run.program->saveSongWiring(), nullptr);
  EXPECT_EQ(run.program->saveSongWiring()->window(), nullptr);  // made on first use
  QPushButton* save = main.trackPanel()->widget()->findChild<QPushButton*>("saveButton");
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(save->isEnabled());
  save->click();
  SaveSongWindow* w = run.program->saveSongWiring()->window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->parentWidget(), &main);
  EXPECT_EQ(w->fileNameBox->text(), "tune_(V).MID");
  save->click();  // comes forward: the same window
  EXPECT_EQ(run.program->saveSongWiring()->window(), w);

  // Its Notepad button shows the program's notepad, modal, on the copy's notes.
  bool notepadShown = false;
  QTimer::singleShot(0, [&] {
    NotepadWindow* n = run.program->notepad()->window();
    notepadShown = n && n->isVisible() && n->isModal();
    if (n) n->close();
  });
  w->notepadButton->click();
  EXPECT_TRUE(notepadShown);

  w->fileNameBox->setText("copy");
  w->okButtonClicked();
  ASSERT_TRUE(qvtest::waitUntil([&] { return run.program->saveSongWiring()->window() != w || !w->working(); }));
  ASSERT_TRUE(QFileInfo::exists(folder + "/copy.MID"));
  Midifile saved;
  ASSERT_TRUE(saved.load(folder + "/copy.MID"));
  Midifile original;
  ASSERT_TRUE(original.load(song));
  EXPECT_EQ(saved.trackCount(), original.trackCount());
  EXPECT_EQ(saved.tracks()[0].events[0].data1, 103);  // the stored settings: channel 1 muted
  EXPECT_TRUE(QFileInfo::exists(song));  // the song itself is never touched
  main.closeButtonClicked();
}
