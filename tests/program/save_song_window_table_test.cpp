// The save-song window and its rename box in the whole program on fake devices: one row for every
// button, list, menu item, pop-up item and key, each worked as the user does with a song loaded on
// the track panel, with what the user then sees (a file written, copied, moved, renamed or gone,
// the lists showing another folder, a box or a window shown, a setting stored, playback changed).
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "companions/notepad/technote.h"
#include "player/mainwindow/techplay.h"
#include "player/save_song/techqmv.h"
#include "player/save_song/techren.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "program/wire_save_song.h"
#include "program_run.h"
#include "support/smf_builder.h"
#include "list_window_table.h"

using qvtable::key;
using qvtable::mouse;
using qvtable::onNextModal;
using qvtable::Row;
using qvtest::writeFile;

namespace {
QByteArray tune() {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Melody").program(0, 1, 40);
  for (int i = 0; i < 4; ++i) t.on(0, 1, 60 + i).off(96, 1, 60 + i);
  t.end();
  return qvtest::song(1, 96, {t});
}

// The whole program with a song loaded on the track panel, its remembered MIDI folder holding two
// songs and a second folder beside it.
struct SaveRun {
  FakeDeviceProgram run;
  QString root = qvtest::tempPath("save-table");
  QString songs = root + "/songs", other = root + "/other", song;

  SaveRun() {
    QDir(root).removeRecursively();
    song = writeFile(root + "/tune.mid", tune());
    QDir().mkpath(other);
    run.tm.SaveSetting("UserDef", "SWEDIT", "-1");
    run.tm.SaveSetting("UserDef", "MidPath", songs);
    run.start({});
    run.playable(song, 30);
    run.program->transport()->setChosenFile(song);  // as an open dialog leaves it
    run.program->openMediaFile(song, QString(), 0, false);
    main().cmdStop_Click();
  }
  TechPlay& main() { return *run.program->mainWindow(); }
  TechQMV* w() { return run.program->saveSongWiring()->window(); }
  // The folder's songs written afresh, and the window shown by the track panel's Save on them.
  TechQMV& open() {
    QDir(songs).removeRecursively();
    QDir(other).removeRecursively();
    QDir().mkpath(other);
    writeFile(songs + "/a.mid", tune());
    writeFile(songs + "/b.mid", tune());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (w()) w()->cmdAbort_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main().trackPanel()->widget()->findChild<QPushButton*>("cmdSave")->click();
    EXPECT_NE(w(), nullptr);
    showing(songs);
    return *w();
  }
  // The file list shows `folder` and has read it.
  void showing(const QString& folder) {
    EXPECT_TRUE(qvtable::settle([&] {
      return w()->folderPath() == folder + "/" && w()->fileModel()->rowCount(w()->File1->rootIndex()) ==
                                                       QDir(folder).entryList({"*.mid", "*.MID"}, QDir::Files).size();
    })) << w()->folderPath().toStdString();
  }
  QModelIndex fileRow(const QString& name) { return w()->fileModel()->index(w()->folderPath() + name); }
  QPoint rowCentre(const QString& name) { return w()->File1->visualRect(fileRow(name)).center(); }
  QPoint at(const QString& name) {
    return name.isEmpty() ? QPoint(2, w()->File1->viewport()->height() - 2) : rowCentre(name);
  }
  // The pop-up menu's items as a right-click on `name` ("": below the files) enables them.
  void prepared(const QString& name) { w()->File1_MouseDown(at(name), false); }
  // The file list's pop-up menu opened on `name` ("": below the files) and its `item` chosen;
  // `defaultItem` gets the menu's default item.
  void popup(const QString& name, QAction* TechQMV::*item, QAction** defaultItem = nullptr) {
    qvtable::onNextPopup([this, item, defaultItem](QMenu* m) {
      if (defaultItem) *defaultItem = m->defaultAction();
      EXPECT_TRUE((w()->*item)->isEnabled());
      return w()->*item;
    });
    qvtable::contextMenu(w()->File1->viewport(), at(name));
  }
  bool gone() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w() == nullptr;
  }
  bool exists(const QString& path) { return QFileInfo::exists(path); }
};

// The rename box that opens next gets `typed` and then the key `k` (Enter or Esc); it is checked
// to have no control other than its name box.
void renameBoxAnswers(const QString& typed, int k, bool& seen) {
  onNextModal([typed, k, &seen](QWidget* m) {
    auto* box = qobject_cast<TechRen*>(m);
    seen = box != nullptr;
    if (!box) {
      m->close();
      return;
    }
    qvtable::Expect_Every_Control_Has_A_Row(box, {{"the new name", [box] { return box->txtFile; }, {}, {}, {}}});
    EXPECT_EQ(box->txtFile->selectedText(), box->txtFile->text());  // the old name, all selected
    box->txtFile->setText(typed);
    // The box may not be active yet on a busy machine: the key goes to its name box, where the
    // user's typing goes, not to the dialog, which takes no Return of its own.
    box->txtFile->setFocus();
    key(box, k);
  });
}
}  // namespace

TEST(SaveSongWindowTable, EveryControlOfTheWindowAndItsRenameBoxReachesItsEffect) {
  SaveRun p;
  TechQMV& first = p.open();
  auto of = [&p](auto member) { return [&p, member]() -> QObject* { return p.w() ? p.w()->*member : nullptr; }; };
  const QString songs = p.songs, other = p.other;
  qvtable::SeenModal modal;
  bool renameSeen = false;
  QAction* defaultItem = nullptr;
  int mixerCalls = 0;
  size_t opened = 0;

  const std::vector<Row> rows = {
      {"the name box: a typed name is the copy's name", of(&TechQMV::txtFile), [&] { p.open(); },
       [&] { p.w()->txtFile->setText("copy"); },
       [&] {
         EXPECT_EQ(p.w()->TargetPath, songs + "/copy.MID");
         EXPECT_EQ(p.w()->NotesFile, songs + "/copy.txt");
         EXPECT_TRUE(p.w()->cmdOK->isEnabled());
       }},
      {"OK: the copy is written and the window closes", of(&TechQMV::cmdOK),
       [&] {
         p.open();
         p.w()->txtFile->setText("copy");
       },
       [&] { p.w()->cmdOK->click(); },
       [&] {
         EXPECT_TRUE(p.exists(songs + "/copy.MID"));
         EXPECT_TRUE(p.gone());
       }},
      {"Cancel", of(&TechQMV::CmdAbort), [&] { p.open(); }, [&] { p.w()->CmdAbort->click(); },
       [&] {
         EXPECT_TRUE(p.gone());
         EXPECT_FALSE(p.exists(songs + "/tune_(V).MID"));
       }},
      {"Notepad: the notepad on the copy's notes", of(&TechQMV::CmdNote),
       [&] {
         p.open();
         modal.watch();
       },
       [&] { p.w()->CmdNote->click(); },
       [&] { EXPECT_EQ(modal.name, "TechNote"); }},
      {"the volume list: another volume's root", of(&TechQMV::Drive1), [&] { p.open(); },
       [&] {
         const int i = p.w()->Drive1->findData("/");
         ASSERT_GE(i, 0);
         p.w()->Drive1->setCurrentIndex(i);
         emit p.w()->Drive1->activated(i);
       },
       [&] { EXPECT_EQ(p.w()->folderPath(), "/"); }},
      {"the folder tree: a click shows that folder's songs", of(&TechQMV::Dir1),
       [&] {
         p.open();
         writeFile(other + "/c.mid", tune());
       },
       [&] {
         auto* dirs = qobject_cast<QFileSystemModel*>(p.w()->Dir1->model());
         const QModelIndex i = dirs->index(other);
         p.w()->Dir1->scrollTo(i);
         mouse(p.w()->Dir1->viewport(), p.w()->Dir1->visualRect(i).center());
       },
       [&] { p.showing(other); }},
      {"the file list: a click puts the name in the box", of(&TechQMV::File1), [&] { p.open(); },
       [&] { mouse(p.w()->File1->viewport(), p.rowCentre("b.mid")); },
       [&] { EXPECT_EQ(p.w()->txtFile->text(), "b.mid"); }},
      {"the file list: a double-click saves under that name", of(&TechQMV::File1),
       [&] { p.open(); },
       [&] { mouse(p.w()->File1->viewport(), p.rowCentre("b.mid"), Qt::LeftButton, true); },
       [&] {
         EXPECT_TRUE(qvtable::settle([&] { return p.gone(); }));
         EXPECT_TRUE(p.exists(songs + "/b.MID"));
       }},

      // --- the file list's pop-up menu: it acts on the file it was opened on ---
      {"File Info", of(&TechQMV::QMInfo),
       [&] {
         p.open();
         p.prepared("b.mid");
         modal.watch();
       },
       [&] { p.popup("b.mid", &TechQMV::QMInfo, &defaultItem); },
       [&] {
         EXPECT_EQ(defaultItem, p.w()->QMInfo);
         EXPECT_EQ(modal.name, "frmMessage");
         EXPECT_TRUE(modal.text.contains(songs + "/b.mid")) << modal.text.toStdString();
       }},
      {"Copy, then Paste in another folder", of(&TechQMV::QMCopy),
       [&] {
         p.open();
         p.prepared("a.mid");
       },
       [&] {
         p.popup("a.mid", &TechQMV::QMCopy);
         p.w()->Dir1_Change(other);
         p.showing(other);
         p.popup("", &TechQMV::QMPaste);
       },
       [&] {
         EXPECT_TRUE(p.exists(other + "/a.mid"));
         EXPECT_TRUE(p.exists(songs + "/a.mid"));
         EXPECT_TRUE(p.w()->FileClipboard.isEmpty());
         EXPECT_FALSE(p.w()->QMPaste->isEnabled());
       }},
      {"Cut, then Paste in another folder", of(&TechQMV::QMCut),
       [&] {
         p.open();
         p.prepared("b.mid");
       },
       [&] {
         p.popup("b.mid", &TechQMV::QMCut);
         p.w()->Dir1_Change(other);
         p.showing(other);
         p.popup("", &TechQMV::QMPaste);
       },
       [&] {
         EXPECT_TRUE(p.exists(other + "/b.mid"));
         EXPECT_FALSE(p.exists(songs + "/b.mid"));
       }},
      {"Paste, of a file copied in another folder", of(&TechQMV::QMPaste),
       [&] {
         p.open();
         p.popup("a.mid", &TechQMV::QMCopy);
         p.w()->Dir1_Change(other);
         p.showing(other);
         p.prepared("");
       },
       [&] { p.popup("", &TechQMV::QMPaste); },
       [&] {
         p.showing(other);
         EXPECT_TRUE(p.fileRow("a.mid").isValid());
       }},
      {"Rename, a new name typed in the rename box and Enter", of(&TechQMV::QMRename),
       [&] {
         p.open();
         p.prepared("a.mid");
         renameBoxAnswers("  renamed.mid ", Qt::Key_Return, renameSeen);
       },
       [&] { p.popup("a.mid", &TechQMV::QMRename); },
       [&] {
         EXPECT_TRUE(renameSeen);
         EXPECT_TRUE(p.exists(songs + "/renamed.mid"));
         EXPECT_FALSE(p.exists(songs + "/a.mid"));
       }},
      {"Rename, left with Esc in the rename box", of(&TechQMV::QMRename),
       [&] {
         p.open();
         p.prepared("a.mid");
         renameBoxAnswers("other.mid", Qt::Key_Escape, renameSeen);
       },
       [&] { p.popup("a.mid", &TechQMV::QMRename); },
       [&] {
         EXPECT_TRUE(renameSeen);
         EXPECT_TRUE(p.exists(songs + "/a.mid"));
         EXPECT_FALSE(p.exists(songs + "/other.mid"));
       }},
      {"Delete, confirmed: to the trash", of(&TechQMV::QMDelete),
       [&] {
         p.open();
         p.prepared("b.mid");
         p.run.boxes->answers.push_back(MsgResult::Yes);
       },
       [&] { p.popup("b.mid", &TechQMV::QMDelete); },
       [&] {
         EXPECT_TRUE(p.run.boxes->shown.back().text.contains(songs + "/b.mid"));
         EXPECT_FALSE(p.exists(songs + "/b.mid"));
         EXPECT_TRUE(p.exists(songs + "/a.mid"));
       }},

      // --- the menus ---
      {"File > Close", of(&TechQMV::fileclose), [&] { p.open(); }, [&] { p.w()->fileclose->trigger(); },
       [&] { EXPECT_TRUE(p.gone()); }},
      {"Refresh: a song written meanwhile shows", of(&TechQMV::menurefr),
       [&] {
         p.open();
         writeFile(songs + "/new.mid", tune());
       },
       [&] { p.w()->menurefr->trigger(); },
       [&] {
         p.showing(songs);
         EXPECT_TRUE(p.fileRow("new.mid").isValid());
       }},
      {"Tools > Go To: the folder typed", of(&TechQMV::mnuToolsGoTo),
       [&] {
         p.open();
         onNextModal([&](QWidget* m) {
           auto* input = qobject_cast<QInputDialog*>(m);
           ASSERT_NE(input, nullptr);
           input->setTextValue(other);
           input->accept();
         });
       },
       [&] { p.w()->mnuToolsGoTo->trigger(); }, [&] { EXPECT_EQ(p.w()->folderPath(), other + "/"); }},
      {"Help > Help Topics", of(&TechQMV::HelpTL), [&] { p.open(); }, [&] { p.w()->HelpTL->trigger(); },
       [&] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
      {"Help > Show Tooltips: the switch and every window's tooltips", of(&TechQMV::Helptool),
       [&] {
         p.open();
         ASSERT_TRUE(p.run.tm.config.TooltipsOn);
         ASSERT_FALSE(p.main().button("cmdPlay")->toolTip().isEmpty());
       },
       [&] { p.w()->Helptool->trigger(); },
       [&] {
         EXPECT_FALSE(p.run.tm.config.TooltipsOn);
         EXPECT_FALSE(p.w()->Helptool->isChecked());
         EXPECT_TRUE(p.main().button("cmdPlay")->toolTip().isEmpty());
         p.w()->Helptool->trigger();
         EXPECT_FALSE(p.main().button("cmdPlay")->toolTip().isEmpty());
       }},
      {"Help > Sites > Home Page", of(&TechQMV::HelpInternet),
       [&] {
         p.open();
         opened = p.run.opener->opened.size();
       },
       [&] { p.w()->HelpInternet->trigger(); }, [&] { EXPECT_EQ(p.run.opener->opened.size(), opened + 1); }},
      {"Help > Sites > Free Downloads, which has no action", of(&TechQMV::HelpDown),
       [&] {
         p.open();
         opened = p.run.opener->opened.size();
       },
       [&] { p.w()->HelpDown->trigger(); }, [&] { EXPECT_EQ(p.run.opener->opened.size(), opened); }},
      {"Help > About", of(&TechQMV::HelpAbout),
       [&] {
         p.open();
         modal.watch();
       },
       [&] { p.w()->HelpAbout->trigger(); }, [&] { EXPECT_EQ(modal.name, "TechCre"); }},

      // --- keys ---
      {"Space while the song is stopped: it plays, and the blank is typed", nullptr,
       [&] {
         p.open();
         p.w()->txtFile->setFocus();
         p.w()->txtFile->setText("x");
       },
       [&] { key(p.w(), Qt::Key_Space, {}, " "); },
       [&] {
         EXPECT_TRUE(p.run.program->transport()->clockRunning());
         EXPECT_EQ(p.w()->txtFile->text(), "x ");
       }},
      {"Esc while the song plays: it stops, the window stays", nullptr,
       [&] {
         p.open();
         p.main().cmdPlay_Click();
         ASSERT_TRUE(p.run.program->transport()->clockRunning());
       },
       [&] { key(p.w(), Qt::Key_Escape); },
       [&] {
         EXPECT_FALSE(p.run.program->transport()->clockRunning());
         EXPECT_FALSE(p.gone());
       }},
      {"Esc with the song stopped: Cancel", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_Escape); },
       [&] { EXPECT_TRUE(p.gone()); }},
      {"Alt+F4: Cancel", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_F4, Qt::AltModifier); },
       [&] { EXPECT_TRUE(p.gone()); }},
      {"F1: the window's help", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_F1); },
       [&] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
      {"the Shift key with Ctrl held: the volume control", nullptr,
       [&] {
         p.open();
         mixerCalls = int(p.run.mixer->starts.size()) + p.run.mixer->activations;
       },
       [&] { key(p.w(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier); },
       [&] { EXPECT_EQ(int(p.run.mixer->starts.size()) + p.run.mixer->activations, mixerCalls + 1); }},
  };
  qvtable::Expect_Every_Control_Has_A_Row(&first, rows);
  qvtable::Run_Rows(rows);
  p.main().cmdExit_Click();
  EXPECT_EQ(p.run.end->calls, 1);
}
