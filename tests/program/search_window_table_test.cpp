// The search window in the whole program on fake devices: one row for every button, box, field,
// pop-up item and key of the window, each worked as the user does inside the window's showing from
// the main window's search button, with what the user then sees (the results, the counts, a file
// playing, the playlist changed, a setting stored, the window hidden).
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "playlist/search/file_search_window.h"
#include "playlist/search/search_results_model.h"
#include "program/wire_playlist.h"
#include "program_run.h"
#include "support/mp3_builder.h"
#include "list_window_table.h"

using qvtable::key;
using qvtable::mouse;
using qvtable::Row;
using qvtest::writeFile;

namespace {
// The whole program, a folder of tagged MP3 files, a WAV file and a subfolder, and the search
// window shown from the main window's search button.
struct SearchRun {
  FakeDeviceProgram run;
  QString folder = qvtest::tempPath("search-table");
  // Full paths, filled in by the constructor. All name single files except many, which is a
  // folder.
  QString one, two, wav, four, many;

  // The folder is emptied first, because the rows compare exact lists of names and a file left by
  // an earlier run would break them. The files are on disk before the program starts.
  SearchRun() {
    QDir(folder).removeRecursively();
    one = writeFile(folder + "/one.mp3",
                    qvtest::mp3Bytes({"Harbour Lights", "The Quay Band", "Sea Songs", "1998", "sea", 17, "", false}));
    two = writeFile(folder + "/two.mp3",
                    qvtest::mp3Bytes({"Gale", "Gale Ensemble", "Winds", "2004", "wind", 13, "", true}));
    wav = folder + "/three.wav";
    // QFile::copy neither creates folders nor overwrites. The writes above have made the folder,
    // and the removal at the start took away any old copy.
    QFile::copy(qvtest::fixture("media/tone.wav"), wav);
    // In a subfolder, so it turns up only when subfolders are searched or when sub itself is the
    // folder looked in.
    four = writeFile(folder + "/sub/four.mp3", qvtest::mp3Bytes({"Deep", "Below", "", "2010", "", -1, "", false}));
    many = folder + "/many";
    // Enough empty files to keep a search going at one file a batch. They end in .wav, so a
    // "*.mp3" search through the subfolders does not list them.
    for (int i = 0; i < 400; ++i) writeFile(many + QString("/f%1.wav").arg(i), {});
    run.start({});
    for (const QString& f : {one, two, wav, four}) run.playable(f, 30);
  }
  MainWindow& main() { return *run.program->mainWindow(); }
  // Null until the window is first shown. The helpers below use it unchecked, so they may be
  // called only from inside shown() or after it.
  FileSearchWindow* w() { return run.program->playlistWiring().searchWindow(); }
  // Runs `inside` while the window is shown from the main window's search button (it is modal);
  // then the window hides, unless `inside` hid it.
  void shown(const std::function<void()>& inside) {
    // The click further down does not return while the modal window is up, so the work has to come
    // from a timer started beforehand, which fires inside the window's own event loop.
    auto* poll = new QTimer;
    poll->setInterval(5);
    bool ran = false;
    QObject::connect(poll, &QTimer::timeout, [this, inside, poll, &ran] {
      if (!w() || !w()->isVisible()) return;
      // Stopped before inside() runs: the rows spin the event loop while they wait, and a timer
      // still ticking would start the same row again in the middle of itself.
      poll->stop();
      poll->deleteLater();
      ran = true;
      inside();
      // Hiding the window ends its modal loop and lets the click return. Rows that end in Play,
      // Add to Playlist or Esc have hidden it already.
      if (w() && w()->isVisible()) w()->hide();
    });
    poll->start();
    main().button("searchButton")->click();
    // Without this, a window that failed to appear would skip every check in inside() and the test
    // would still pass.
    EXPECT_TRUE(ran);
  }
  // The search as the user sets it: the folder, the pattern and the subfolder switch.
  void set(const QString& in, const QString& pattern = "*.mp3", bool subfolders = false, bool tags = false) {
    w()->folderCombo->setEditText(in);
    w()->namePatternBox->setText(pattern);
    // Clicked only when the state differs, since a click toggles. A real click is used because
    // setChecked() does not emit clicked(), and the window's own handling of the switch would not
    // run.
    if (w()->subfoldersCheck->isChecked() != subfolders) w()->subfoldersCheck->click();
    if (w()->tagsCheck->isChecked() != tags) w()->tagsCheck->click();
    // These boxes serve both as filters and as the display of a clicked result's tags, so text
    // from an earlier row could narrow the next tag search.
    for (QLineEdit* e :
         {w()->titleBox, w()->artistBox, w()->albumBox, w()->copyrightBox, w()->descriptionBox, w()->yearBox})
      e->clear();
    // The first entry filters nothing: with it chosen, the title row still finds a Rock file and
    // the artist row a Pop file.
    w()->genreCombo->setCurrentIndex(0);
  }
  void search() {
    w()->searchButton->click();
    // Waits for the search to finish or be halted, so that a row's check reads a list that no
    // longer grows.
    EXPECT_TRUE(qvtable::settle([this] { return !w()->searching(); }));
  }
  // Names without their folders, sorted so that the order of listing does not matter. Duplicates
  // are kept, so a file listed twice makes the comparison fail.
  QStringList found() {
    QStringList out;
    for (int i = 0; i < w()->results().count(); ++i) out << w()->results().row(i).name;
    out.sort();
    return out;
  }
  // The files of `folder` found, at rest.
  void searched(const QString& in = QString(), bool tags = false) {
    set(in.isEmpty() ? folder : in, "*.mp3", false, tags);
    // With the default folder this gives exactly two results, one.mp3 and two.mp3: the pattern
    // drops three.wav, and four.mp3 lies in a subfolder. Many rows below count on that two.
    search();
  }
  // Gives -1 for a name that is not listed; rowCentre() passes the row on unchecked, so ask only
  // for files the last search found.
  int rowOf(const QString& name) {
    for (int i = 0; i < w()->results().count(); ++i)
      if (w()->results().row(i).name == name) return i;
    return -1;
  }
  // The point is in the coordinates of the list's viewport, so mouse events using it must be sent
  // to viewport() and not to the list itself.
  QPoint rowCentre(const QString& name) {
    return w()->resultsList->visualRect(w()->results().index(rowOf(name), 0)).center();
  }
  // Left in playlist order, unlike found(), so the rows that add files check their order as well.
  QStringList playlist() {
    QStringList out;
    for (int i = 0; i < run.program->playlist().count(); ++i) out << run.program->playlist().pathAt(i);
    return out;
  }
  void emptyPlaylist() { run.program->clear(); }
  // Every result checked with All/None (a box left checked by an earlier search is cleared first).
  void checkAll() {
    if (w()->allResultsCheck->isChecked()) w()->allResultsCheck->click();
    w()->allResultsCheck->click();
  }
  QString stored(const char* section, const char* k) { return run.services.getSetting(section, k, QString()); }
};
}  // namespace

// One program and one window serve all the rows, so settings, history and check marks carry over
// from row to row. Each row therefore sets up what it needs first, then acts, then checks.
TEST(SearchWindowTable, EveryControlAndKeyReachesItsEffect) {
  SearchRun p;
  // Gives a function and not the control itself, because the window does not exist yet while the
  // table is being built. Rows for keys and the close box have no control and pass nullptr.
  auto of = [&p](auto member) { return [&p, member]() -> QObject* { return p.w() ? p.w()->*member : nullptr; }; };
  // A tag field as a filter: only the files whose tag holds its text are found.
  auto filter = [&p](QLineEdit* FileSearchWindow::*field, const char* text) {
    // Field and text are captured by value, as the returned function runs long after this call has
    // ended.
    return [&p, field, text] {
      // The text goes in after set(), which clears all the fields. The filter rows show how
      // matching works: "harbour" finds "Harbour Lights", so case is ignored, and "199" finds
      // 1998, so part of a value is enough.
      p.set(p.folder, "*.mp3", false, true);
      (p.w()->*field)->setText(text);
    };
  };
  QString status;

  const std::vector<Row> rows = {
      {"Files Named: the pattern searched for", of(&FileSearchWindow::namePatternBox), [&] { p.set(p.folder); },
       [&] {
         p.w()->namePatternBox->setText("*.wav");
         p.search();
       },
       [&] {
         // Only the one WAV file at the top is found; the 400 in the many folder stay out because
         // subfolders are off.
         EXPECT_EQ(p.found(), QStringList{"three.wav"});
         EXPECT_EQ(p.stored("LastSearch", "Type"), "*.wav");
       }},
      {"Look In: the folder searched, kept in its history", of(&FileSearchWindow::folderCombo),
       [&] { p.set(p.folder); },
       [&] {
         p.w()->folderCombo->setEditText(p.folder + "/sub");
         p.search();
       },
       [&] {
         EXPECT_EQ(p.found(), QStringList{"four.mp3"});
         // The folder searched last comes first, at 0, both in the stored history and in the box's
         // list.
         EXPECT_EQ(p.stored("SearchURL", "0"), p.folder + "/sub");
         EXPECT_EQ(p.w()->folderCombo->itemText(0), p.folder + "/sub");
       }},
      {"Look In: a folder of the history chosen goes into the box", of(&FileSearchWindow::folderCombo),
       [&] { p.searched(); },
       [&] { p.w()->folderCombo->setCurrentIndex(p.w()->folderCombo->findText(p.folder + "/sub")); },
       [&] {
         // The entry chosen was put into the history by the search of the row above, so this row
         // has to stay after it.
         EXPECT_EQ(p.w()->folderCombo->currentText(), p.folder + "/sub");
         EXPECT_EQ(p.found(), (QStringList{"one.mp3", "two.mp3"}));  // nothing searched
       }},
      {"Search", of(&FileSearchWindow::searchButton), [&] { p.set(p.folder, "*.mp3", true); }, [&] { p.search(); },
       [&] {
         // Subfolders are on, so four.mp3 joins the two files at the top.
         EXPECT_EQ(p.found(), (QStringList{"four.mp3", "one.mp3", "two.mp3"}));
         EXPECT_TRUE(p.w()->statusLine->currentMessage().startsWith("Found 3 files in "))
             << p.w()->statusLine->currentMessage().toStdString();
         EXPECT_FALSE(p.w()->haltButton->isVisible());
       }},
      {"the off-screen button takes the focus from the fields at Search", of(&FileSearchWindow::hiddenFocusButton),
       [&] {
         p.set(p.folder);
         // The focus starts in a field, so the check can tell that the search moved it.
         p.w()->namePatternBox->setFocus();
       },
       [&] { p.search(); }, [&] { EXPECT_EQ(p.w()->focusWidget(), p.w()->hiddenFocusButton); }},
      {"Halt, during a search", of(&FileSearchWindow::haltButton),
       [&] {
         p.set(p.many, "*.wav");
         p.w()->filesPerBatch = 1;  // the search surely still goes when Halt comes
       },
       [&] {
         // Soon after the search has started, the user presses Halt.
         QTimer::singleShot(0, [&] {
           // The timer is set before the search starts and fires once the event loop gets a turn.
           // A visible Halt button shows that the search is under way at that moment.
           EXPECT_TRUE(p.w()->haltButton->isVisible());
           p.w()->haltButton->click();
         });
         p.search();
       },
       [&] {
         // How many files were listed before Halt depends on timing, so only a count short of all
         // 400 is asked for.
         EXPECT_LT(p.w()->results().count(), 400);
         EXPECT_FALSE(p.w()->haltButton->isVisible());
         // isHidden() asks about the button's own state, so the answer does not depend on whether
         // the window around it is showing.
         EXPECT_FALSE(p.w()->searchButton->isHidden());
         // The window is kept for the rows below, which would otherwise search one file at a time.
         p.w()->filesPerBatch = 8192;
       }},
      {"Browse: the folder picker", of(&FileSearchWindow::browseButton),
       [&] {
         p.set(p.folder);
         // The fake picker's answer has to be queued before Browse is clicked, as the click is
         // what asks for it.
         p.run.dialogs->answers.push_back({true, {p.folder + "/sub"}, 0});
       },
       [&] { p.w()->browseButton->click(); },
       [&] {
         EXPECT_EQ(p.w()->folderCombo->currentText(), p.folder + "/sub");
         EXPECT_EQ(p.run.dialogs->shown.back().mode, FileDialogMode::ExistingFolder);
         // The picker opens at the folder that stood in the box before the new one was chosen.
         EXPECT_EQ(p.run.dialogs->shown.back().directory, p.folder);
       }},
      {"Search In Subdirectories, cleared", of(&FileSearchWindow::subfoldersCheck),
       [&] { p.set(p.folder, "*.mp3", true); },
       [&] {
         p.w()->subfoldersCheck->click();
         p.search();
       },
       [&] {
         EXPECT_EQ(p.found(), (QStringList{"one.mp3", "two.mp3"}));
       }},
      {"Only files whose Tag contains: the fields open for filters", of(&FileSearchWindow::tagsCheck),
       [&] { p.set(p.folder); }, [&] { p.w()->tagsCheck->click(); },
       [&] {
         // One text box and one list stand for all the tag fields. The casts give the two the
         // common type that the braced list needs.
         for (QWidget* f : {static_cast<QWidget*>(p.w()->titleBox), static_cast<QWidget*>(p.w()->genreCombo)})
           EXPECT_TRUE(f->isEnabled());
         p.w()->tagsCheck->click();
         EXPECT_FALSE(p.w()->titleBox->isEnabled());
       }},
      {"Title filter", of(&FileSearchWindow::titleBox), filter(&FileSearchWindow::titleBox, "harbour"),
       [&] { p.search(); }, [&] { EXPECT_EQ(p.found(), QStringList{"one.mp3"}); }},
      {"Artist filter", of(&FileSearchWindow::artistBox), filter(&FileSearchWindow::artistBox, "ensemble"),
       [&] { p.search(); }, [&] { EXPECT_EQ(p.found(), QStringList{"two.mp3"}); }},
      {"Album filter", of(&FileSearchWindow::albumBox), filter(&FileSearchWindow::albumBox, "Winds"),
       [&] { p.search(); }, [&] { EXPECT_EQ(p.found(), QStringList{"two.mp3"}); }},
      {"Copyright filter", of(&FileSearchWindow::copyrightBox), filter(&FileSearchWindow::copyrightBox, "true"),
       [&] { p.search(); }, [&] { EXPECT_EQ(p.found(), QStringList{"two.mp3"}); }},
      {"Description filter", of(&FileSearchWindow::descriptionBox), filter(&FileSearchWindow::descriptionBox, "sea"),
       [&] { p.search(); }, [&] { EXPECT_EQ(p.found(), QStringList{"one.mp3"}); }},
      {"Year filter", of(&FileSearchWindow::yearBox), filter(&FileSearchWindow::yearBox, "199"), [&] { p.search(); },
       [&] { EXPECT_EQ(p.found(), QStringList{"one.mp3"}); }},
      {"Genre filter", of(&FileSearchWindow::genreCombo),
       [&] {
         p.set(p.folder, "*.mp3", false, true);
         p.w()->genreCombo->setCurrentIndex(p.w()->genreCombo->findText("Pop"));
       },
       [&] { p.search(); }, [&] { EXPECT_EQ(p.found(), QStringList{"two.mp3"}); }},
      {"All/None", of(&FileSearchWindow::allResultsCheck), [&] { p.searched(); }, [&] { p.checkAll(); },
       [&] {
         EXPECT_EQ(p.w()->results().checkedCount(), 2);
         EXPECT_EQ(p.w()->countLabel->text(), "2 Files - 2 Selected");
         EXPECT_TRUE(p.w()->addToPlaylistButton->isEnabled());
         // A second click on the same box takes every check mark away again.
         p.w()->allResultsCheck->click();
         EXPECT_EQ(p.w()->results().checkedCount(), 0);
       }},
      {"a click on a result shows its tags", of(&FileSearchWindow::resultsList), [&] { p.searched(); },
       [&] { mouse(p.w()->resultsList->viewport(), p.rowCentre("one.mp3")); },
       [&] {
         // The tags may arrive some time after the click. The search setup emptied the title box,
         // so any text in it now comes from the clicked file.
         EXPECT_TRUE(qvtable::settle([&] { return !p.w()->titleBox->text().isEmpty(); }));
         EXPECT_EQ(p.w()->titleBox->text(), "Harbour Lights");
         EXPECT_EQ(p.w()->artistBox->text(), "The Quay Band");
         EXPECT_EQ(p.w()->copyrightBox->text(), "False");
         EXPECT_EQ(p.w()->genreCombo->currentText(), "Rock");
         EXPECT_TRUE(p.w()->playButton->isEnabled());
       }},
      {"a double-click on a result plays it", of(&FileSearchWindow::resultsList), [&] { p.searched(); },
       [&] { mouse(p.w()->resultsList->viewport(), p.rowCentre("two.mp3"), Qt::LeftButton, true); },
       [&] {
         EXPECT_EQ(p.run.program->transport()->currentFile(), p.two);
         // The window hides itself once the file plays, so shown() has nothing left to hide.
         EXPECT_FALSE(p.w()->isVisible());
       }},
      {"Play", of(&FileSearchWindow::playButton),
       [&] {
         p.searched();
         mouse(p.w()->resultsList->viewport(), p.rowCentre("one.mp3"));
         EXPECT_TRUE(qvtable::settle([&] { return p.w()->clickedTagsShown(); }));  // Play opens with the tags
       },
       [&] { p.w()->playButton->click(); },
       [&] {
         EXPECT_EQ(p.run.program->transport()->currentFile(), p.one);
         EXPECT_FALSE(p.w()->isVisible());
       }},
      {"Add to Playlist: the checked results", of(&FileSearchWindow::addToPlaylistButton),
       [&] {
         // Emptied first, so that the exact list compared afterwards holds only what this row
         // added, not files from rows before it.
         p.emptyPlaylist();
         p.searched();
         p.checkAll();
       },
       [&] { p.w()->addToPlaylistButton->click(); },
       [&] {
         EXPECT_EQ(p.playlist(), (QStringList{p.one, p.two}));
         EXPECT_FALSE(p.w()->isVisible());
       }},
      {"Play, from the pop-up menu of a result", of(&FileSearchWindow::playItem),
       [&] {
         p.searched();
         mouse(p.w()->resultsList->viewport(), p.rowCentre("one.mp3"), Qt::RightButton);
         EXPECT_TRUE(p.w()->resultsMenu->isVisible());
         EXPECT_EQ(p.w()->resultsMenu->defaultAction(), p.w()->playItem);
       },
       [&] {
         // Triggering an item from code does not close its menu as a real click would, so the menu
         // is hidden first.
         p.w()->resultsMenu->hide();
         p.w()->playItem->trigger();
       },
       [&] { EXPECT_EQ(p.run.program->transport()->currentFile(), p.one); }},
      {"Add to Playlist, from the pop-up menu of a result with none checked", of(&FileSearchWindow::addToPlaylistItem),
       [&] {
         p.emptyPlaylist();
         p.searched();
         mouse(p.w()->resultsList->viewport(), p.rowCentre("two.mp3"), Qt::RightButton);
         EXPECT_TRUE(p.w()->resultsMenu->isVisible());
       },
       [&] {
         p.w()->resultsMenu->hide();
         p.w()->addToPlaylistItem->trigger();
       },
       [&] {
         // With no result checked, the item adds the one that was right-clicked and leaves one.mp3
         // out.
         EXPECT_EQ(p.playlist(), QStringList{p.two});
         EXPECT_FALSE(p.w()->isVisible());
       }},
      {"F7: Add to Playlist", nullptr,
       [&] {
         p.emptyPlaylist();
         p.searched();
         p.checkAll();
       },
       [&] { key(p.w(), Qt::Key_F7); },
       [&] {
         EXPECT_EQ(p.playlist(), (QStringList{p.one, p.two}));
         EXPECT_FALSE(p.w()->isVisible());
       }},
      {"Esc: the window hides and keeps its results", nullptr, [&] { p.searched(); },
       [&] { key(p.w(), Qt::Key_Escape); },
       [&] {
         EXPECT_FALSE(p.w()->isVisible());
         EXPECT_EQ(p.w()->results().count(), 2);
       }},
      {"Alt+F4: the window hides", nullptr, [&] { p.searched(); }, [&] { key(p.w(), Qt::Key_F4, Qt::AltModifier); },
       [&] { EXPECT_FALSE(p.w()->isVisible()); }},
      {"the close box: the window hides", nullptr, [&] { p.searched(); }, [&] { p.w()->close(); },
       [&] {
         EXPECT_FALSE(p.w()->isVisible());
         // Closing only hides the window; the same one must still be there for the next showing.
         EXPECT_NE(p.w(), nullptr);
       }},
  };
  // Needs the window to exist, since the row targets are null before its first showing. It fails
  // when a control of the window has no row in the table.
  p.shown([&] { qvtable::expectEveryControlHasARow(p.w(), rows); });
  // Each row gets a showing of its own, so a row that hides the window does not stop the next one.
  qvtable::runRows(rows, [&](const std::function<void()>& row) { p.shown(row); });
  // Shown again, it has what it had.
  p.shown([&] { EXPECT_EQ(p.w()->results().count(), 2); });
  p.main().closeButtonClicked();
  EXPECT_EQ(p.run.end->calls, 1);
}

// Esc in an open drop-down list (the Look In history, the genres) closes that list only: the keys
// of the list's own pop-up are not the window's. A second Esc, at the window, hides it.
TEST(SearchWindowTable, EscInAnOpenListClosesTheListNotTheWindow) {
  SearchRun p;
  const std::pair<const char*, QComboBox * FileSearchWindow::*> lists[] = {{"Look In", &FileSearchWindow::folderCombo},
                                                                           {"Genre", &FileSearchWindow::genreCombo}};
  for (const auto& [name, member] : lists) {
    SCOPED_TRACE(name);
    // The member is captured under its own name because C++17 does not let a lambda capture a
    // structured binding directly.
    p.shown([&p, member = member] {
      p.searched();  // a folder in the history
      // The genre list is disabled while the tag switch is off, and could not be opened.
      if (!p.w()->tagsCheck->isChecked()) p.w()->tagsCheck->click();
      QComboBox* list = p.w()->*member;
      // An empty combo box opens no list at all. A failed ASSERT leaves only this lambda; shown()
      // then hides the window and the loop goes on.
      ASSERT_GT(list->count(), 0);
      list->setFocus();
      list->showPopup();
      ASSERT_TRUE(list->view()->isVisible());
      // The open list takes the keyboard focus, so Esc is sent to the widget that would get it
      // from a real keyboard.
      QWidget* inPopup = QApplication::focusWidget();
      ASSERT_NE(inPopup, nullptr);
      // Makes sure that the key goes to the list's own pop-up window. Sent to the search window,
      // it would not test what happens in an open list.
      ASSERT_NE(inPopup->window(), p.w());
      key(inPopup, Qt::Key_Escape);
      EXPECT_FALSE(list->view()->isVisible());
      EXPECT_TRUE(p.w()->isVisible());
      key(p.w(), Qt::Key_Escape);
      EXPECT_FALSE(p.w()->isVisible());
    });
  }
}
