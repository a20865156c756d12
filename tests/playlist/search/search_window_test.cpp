/*
 * Drives a FileSearchWindow through its widgets and slots, over a recording host and files written
 * to a test folder, and checks what the user would see and what the host was told. A search runs
 * beside the GUI thread, so a test starts one and spins the event loop until searching() turns
 * false before it judges the outcome. Tests that must act in the middle of a run hook the
 * searchProgressed signal and cut the batch size to one file. A window takes up its messages when
 * it is loaded, so tests with words of their own fill the host first and build a second window.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "playlist/search/file_search_window.h"
#include "playlist/search/search_results_model.h"
#include "search_fixture.h"

using namespace searchtest;

namespace {
// The host and the tag reader are declared before the window, so they are destroyed after it and
// outlive its last use of them. The window is held by pointer because one test deletes it in
// mid-search.
class SearchWindowTest : public ::testing::Test {
 protected:
  RecordingHost host;
  RealTagSource real;
  std::unique_ptr<FileSearchWindow> w;
  fs::path music = root() / "music";

  void SetUp() override {
    host.tags = &real.source;
    w = std::make_unique<FileSearchWindow>(host);
    w->loadWindow();
    w->show();
  }
  // Returns when the run is over, so callers may read the results at once. The folder goes into
  // the box as text, just as given, with a trailing slash or with nothing at all.
  void search(const fs::path& folder, const QString& pattern = "*.*") {
    w->folderCombo->setEditText(pathText(folder));
    w->namePatternBox->setText(pattern);
    w->searchButtonClicked();
    EXPECT_TRUE(qvtest::waitUntil([this] { return !w || !w->searching(); }));
  }
  // A click on the selected result, and the wait for its tags (read off the GUI thread).
  void clickSelected(FileSearchWindow& on) {
    on.resultsListClicked();
    EXPECT_TRUE(qvtest::waitUntil([&on] { return on.clickedTagsShown(); }));
  }
  // Runs `act` at each batch of a search the window shows.
  QMetaObject::Connection atEachBatch(FileSearchWindow& on, std::function<void()> act) {
    // The connection has no receiver object, so it lasts until it is disconnected or the window
    // dies. Where the window lives on, callers disconnect after the search, since some of their
    // lambdas write to locals by reference.
    return QObject::connect(&on, &FileSearchWindow::searchProgressed, std::move(act));
  }
  int rowOf(const QString& name) const {
    for (int i = 0; i < w->results().count(); ++i)
      if (w->results().row(i).name == name) return i;
    // select() passes this on as index(-1, 0), so a name that is not listed selects nothing.
    return -1;
  }
  void select(const QString& name) {
    w->resultsList->setCurrentIndex(w->results().index(rowOf(name), 0));
  }
  QStringList rowNames() const {
    QStringList out;
    for (int i = 0; i < w->results().count(); ++i) out << w->results().row(i).name;
    return out;
  }
  void key(QWidget* target, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, k, m);
    QApplication::sendEvent(target, &e);
  }
  // A small set of files of every kind the window treats apart.
  void smallTree() {
    writeMp3(music / "a.mp3", {"Harbour Lights", "The Quay Band", "", "1998", "sea", 17, "", false, true, true});
    writeFile(music / "b.wma", readFixture("clip.wma"));
    writeFile(music / "c.mid", "MThd");
    writeFile(music / "x.pls", "[playlist]");
    writeFile(music / "y.wpl", "<?wpl?>");
  }
};
}  // namespace

TEST_F(SearchWindowTest, LoadsCaptionsGenresHistoryAndTheLastSearch) {
  host.messages = {{451, "Cerca"}, {10721, "Riproduci"}, {191, "Nome file"}, {455, "Solo i file il cui Tag contiene :"}};
  host.store.write("SearchURL", "0", "/a");
  host.store.write("SearchURL", "1", "/b");
  host.store.write("SearchURL", "3", "/d");  // after an empty key: not read
  host.store.write("LastSearch", "Path", "/music");
  FileSearchWindow fresh(host);
  fresh.loadWindow();
  EXPECT_EQ(fresh.windowTitle(), "Cerca");
  EXPECT_EQ(fresh.searchButton->text(), "&Cerca");
  EXPECT_EQ(fresh.playButton->text(), "Riproduci");
  EXPECT_EQ(fresh.playItem->text(), "Riproduci");
  EXPECT_EQ(fresh.tagsCheck->text(), "Solo i file il cui Tag contiene :");
  EXPECT_EQ(fresh.results().headerData(0, Qt::Horizontal).toString(), "Nome file");
  EXPECT_EQ(fresh.results().headerData(4, Qt::Horizontal).toString(), "Created");
  EXPECT_EQ(fresh.lookInLabel->text(), "Look In:");
  ASSERT_EQ(fresh.folderCombo->count(), 2);
  EXPECT_EQ(fresh.folderCombo->itemText(1), "/b");
  EXPECT_EQ(fresh.folderCombo->currentText(), "/music");
  EXPECT_EQ(fresh.namePatternBox->text(), "*.mp3");  // the default pattern
  EXPECT_EQ(fresh.genreCombo->count(), 127);
  EXPECT_EQ(fresh.genreCombo->currentText(), "[none]");
  EXPECT_FALSE(fresh.tagsCheck->isChecked());
  EXPECT_FALSE(fresh.titleBox->isEnabled());
  EXPECT_FALSE(fresh.addToPlaylistButton->isEnabled() || fresh.playButton->isEnabled());
  EXPECT_TRUE(fresh.subfoldersCheck->isChecked());
  // isHidden, not isVisible: this window has not been shown, so isVisible would be false for the
  // other buttons too.
  EXPECT_TRUE(fresh.haltButton->isHidden());
  EXPECT_EQ(fresh.descriptionBox->maxLength(), 30);
  // The tag box greys the fields and keeps their texts.
  fresh.tagsCheck->click();
  EXPECT_TRUE(fresh.titleBox->isEnabled());
  fresh.titleBox->setText("kept");
  fresh.tagsCheck->click();
  EXPECT_FALSE(fresh.titleBox->isEnabled());
  EXPECT_EQ(fresh.titleBox->text(), "kept");
}

TEST_F(SearchWindowTest, SearchCommandStoresTheSearchAndTheHistory) {
  smallTree();
  host.store.write("SearchURL", "0", "/a");
  host.store.write("SearchURL", "1", pathText(music));
  host.store.write("SearchURL", "2", pathText(music).toUpper());   // another folder here
  w->loadAddressHistory();
  // music / "" ends in a slash. The stored path keeps that slash, while searchFolder and the
  // history drop it; the blanks round the pattern are trimmed before it is stored.
  search(music / "", " x*.* ");
  EXPECT_EQ(rowNames(), QStringList{"x.pls"});
  EXPECT_EQ(host.store.read("LastSearch", "Path", "?"), pathText(music) + "/");   // as typed
  EXPECT_EQ(host.store.read("LastSearch", "Type", "?"), "x*.*");
  EXPECT_EQ(w->searchFolder, pathText(music));
  const QStringList history = {host.store.read("SearchURL", "0", ""), host.store.read("SearchURL", "1", ""),
                               host.store.read("SearchURL", "2", "")};
  // The folder was second in the history and moves to the front without leaving a second copy. The
  // comparison minds case, so the upper-case name stays an entry of its own: /a, music, MUSIC
  // becomes music, /a, MUSIC.
  EXPECT_EQ(history, (QStringList{pathText(music), "/a", pathText(music).toUpper()}));
  EXPECT_EQ(w->folderCombo->count(), 3);
  EXPECT_EQ(w->countLabel->text(), "1 Files ...");
  EXPECT_EQ(w->statusLine->currentMessage(), "Found 1 files in 0 second(s)");
  EXPECT_TRUE(w->haltButton->isHidden());
  EXPECT_FALSE(w->searchButton->isHidden());
  EXPECT_TRUE(w->resultsList->isEnabled() && w->folderCombo->isEnabled() && w->allResultsCheck->isEnabled());
  EXPECT_FALSE(w->playButton->isEnabled() || w->addToPlaylistButton->isEnabled());
  EXPECT_FALSE(w->searching() || w->searchStop());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // An empty folder is the home folder; the pattern is stored as typed.
  writeMp3(root() / "home.mp3", {});
  // LastSearch keeps the empty texts, but the history gets the folder that was really searched,
  // here root().
  search("", "");
  EXPECT_TRUE(rowNames().contains("home.mp3"));
  EXPECT_EQ(host.store.read("LastSearch", "Path", "?"), "");
  EXPECT_EQ(host.store.read("LastSearch", "Type", "?"), "");
  EXPECT_EQ(host.store.read("SearchURL", "0", ""), pathText(root()));

  // 41 folders and a new one: the oldest is no longer listed.
  for (int i = 0; i < 41; ++i) host.store.write("SearchURL", QString::number(i), QString("/f%1").arg(i));
  w->loadAddressHistory();
  search(root() / "new");
  // The new folder takes entry 0 and /f0 to /f39 move down to 1 to 40, so /f40 falls off and the
  // count stays at 41.
  EXPECT_EQ(w->folderCombo->count(), 41);
  EXPECT_EQ(w->folderCombo->itemText(0), pathText(root() / "new"));
  EXPECT_EQ(w->folderCombo->itemText(40), "/f39");
}

TEST_F(SearchWindowTest, ClickShowsTheTagsAndCountsTheCheckedRows) {
  smallTree();
  search(music);
  ASSERT_EQ(w->results().count(), 5);
  select("a.mp3");
  clickSelected(*w);
  EXPECT_EQ(w->titleBox->text(), "Harbour Lights");
  EXPECT_EQ(w->albumBox->text(), "");
  EXPECT_EQ(w->copyrightBox->text(), "False");
  EXPECT_EQ(w->descriptionBox->text(), "sea");
  EXPECT_EQ(w->yearBox->text(), "1998");
  EXPECT_EQ(w->genreCombo->currentText(), "Rock");
  EXPECT_EQ(host.last, pathText(music) + "/");
  EXPECT_EQ(w->selectedName, "a.mp3");
  EXPECT_EQ(w->selectedFolder, pathText(music) + "/");
  // Play and the menu's Add act on the current row, so one click enables them. The Add button
  // works on checked rows and stays off until there is one.
  EXPECT_TRUE(w->playButton->isEnabled());
  EXPECT_TRUE(w->addToPlaylistItem->isEnabled());
  EXPECT_FALSE(w->addToPlaylistButton->isEnabled());
  // "Selected" counts the checked rows, not the current one: a.mp3 is highlighted and the count is
  // still 0.
  EXPECT_EQ(w->countLabel->text(), "5 Files - 0 Selected");

  select("b.wma");
  clickSelected(*w);
  EXPECT_EQ(w->titleBox->text(), "Windward");
  EXPECT_EQ(w->artistBox->text(), "Gale Ensemble");
  EXPECT_EQ(w->copyrightBox->text(), "(C) 2003 Gale");
  // The year box must be blanked, not left alone: it held 1998 from a.mp3. The genre goes back to
  // "[none]" for the same reason.
  EXPECT_EQ(w->albumBox->text() + w->yearBox->text(), "");
  EXPECT_EQ(w->genreCombo->currentText(), "[none]");

  select("c.mid");
  clickSelected(*w);
  EXPECT_EQ(w->titleBox->text() + w->artistBox->text() + w->copyrightBox->text() + w->descriptionBox->text(), "");
  EXPECT_TRUE(w->playButton->isEnabled());

  for (const char* n : {"c.mid", "x.pls", "y.wpl"}) w->results().setChecked(rowOf(n), true);
  w->resultsListClicked();
  EXPECT_EQ(w->countLabel->text(), "5 Files - 3 Selected");
  EXPECT_TRUE(w->addToPlaylistButton->isEnabled());

  // All/None: all checked, then all cleared and deselected.
  w->allResultsCheck->click();
  EXPECT_EQ(w->results().checkedCount(), 5);
  EXPECT_EQ(w->countLabel->text(), "5 Files - 5 Selected");
  w->allResultsCheck->click();
  EXPECT_EQ(w->results().checkedCount(), 0);
  EXPECT_TRUE(w->resultsList->selectionModel()->selectedRows().isEmpty());
  EXPECT_EQ(w->countLabel->text(), "5 Files - 0 Selected");
  EXPECT_FALSE(w->addToPlaylistButton->isEnabled());
}

TEST_F(SearchWindowTest, AddRoutesPlaylistFilesAndEntriesThenHides) {
  smallTree();
  search(music);
  for (const char* n : {"c.mid", "x.pls", "y.wpl"}) w->results().setChecked(rowOf(n), true);
  w->addToPlaylistButtonClicked();
  EXPECT_EQ(host.playlistFiles, std::vector<fs::path>{music / "x.pls"});
  // A .pls file is handed over as a playlist to read, whereas a .wpl file goes in as a plain entry
  // beside c.mid.
  EXPECT_EQ(host.entries, (std::vector<fs::path>{music / "c.mid", music / "y.wpl"}));
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->resultsList->isEnabled());

  // F7 with no checked row only hides.
  w->show();
  w->allResultsCheck->click();
  w->allResultsCheck->click();
  host.entries.clear();
  host.playlistFiles.clear();
  key(w->namePatternBox, Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_TRUE(host.entries.empty() && host.playlistFiles.empty());
  EXPECT_FALSE(w->isVisible());
  // Showing again finds the results as they were.
  QTimer::singleShot(0, w.get(), [this] { w->hide(); });
  // showModal returns when the window is hidden again, which the timer set just before does from
  // inside its event loop. Without that timer this call would not come back.
  w->showModal();
  EXPECT_EQ(w->results().count(), 5);
}

TEST_F(SearchWindowTest, PlayingOpensTheSelectedFileByItsBytesAndHides) {
  smallTree();
  const fs::path odd = music / "caf\xE9.mp3";  // a name that is not UTF-8
  const RemoveAtEnd cleanup{odd};
  writeMp3(odd, {"Odd", "", "", "", "", -1, "", false, true, true});
  search(music, "*.mp3");
  w->resultsListDoubleClicked();  // nothing selected: nothing happens
  EXPECT_TRUE(host.opened.empty());
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(w->results().count(), 2);
  // Picked by number, because the byte E9 has no exact text to search by. a.mp3 is row 0 and this
  // file is row 1.
  w->resultsList->setCurrentIndex(w->results().index(1, 0));
  clickSelected(*w);
  EXPECT_EQ(w->titleBox->text(), "Odd");  // read through its bytes
  w->playButton->click();
  ASSERT_EQ(host.opened.size(), 1u);
  // Compared as raw bytes: a path that had passed through text would have lost E9 and named
  // another file.
  EXPECT_EQ(host.opened[0].native(), odd.native());
  EXPECT_EQ(host.last, pathText(music) + "/");
  EXPECT_FALSE(w->isVisible());
  // Play leaves the stop flag up, whereas a search that runs to its end takes it down.
  EXPECT_TRUE(w->searchStop());
}

TEST_F(SearchWindowTest, PopupMenuOnAnyOtherButton) {
  smallTree();
  search(music);
  // Column 1 is pressed, not the name column, so the whole row has to react. visualRect is in
  // viewport coordinates, which is why the event goes to the viewport and not to the view.
  const QRect at = w->resultsList->visualRect(w->results().index(rowOf("a.mp3"), 1));
  QMouseEvent press(QEvent::MouseButtonPress, at.center(), w->resultsList->viewport()->mapToGlobal(at.center()),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w->resultsList->viewport(), &press);
  EXPECT_EQ(w->selectedName, "a.mp3");
  EXPECT_TRUE(w->resultsMenu->isVisible());
  EXPECT_EQ(w->resultsMenu->defaultAction(), w->playItem);
  w->resultsMenu->hide();
  w->addToPlaylistItem->trigger();  // nothing checked: the row it was opened on goes in
  EXPECT_EQ(host.entries, std::vector<fs::path>{music / "a.mp3"});
  EXPECT_FALSE(w->isVisible());
}

TEST_F(SearchWindowTest, BrowseStartsAtTheBoxOrTheLastFolder) {
  w->folderCombo->setEditText("");
  w->browseButtonClicked();  // cancelled
  ASSERT_EQ(host.browsed.size(), 1u);
  EXPECT_EQ(host.browsed[0], std::make_pair(QString("/last/"), QString("Seek In: /last/")));
  EXPECT_EQ(w->folderCombo->currentText(), "");
  w->folderCombo->setEditText(" /typed ");
  host.folderAnswers = {"/chosen"};
  w->browseButtonClicked();
  EXPECT_EQ(host.browsed[1].first, "/typed");
  EXPECT_EQ(w->folderCombo->currentText(), "/chosen");
}

TEST_F(SearchWindowTest, HaltDuringASearchKeepsTheRowsAndUnlocks) {
  for (int i = 0; i < 30; ++i) writeFile(music / ("d" + std::to_string(i)) / "s.mp3");
  w->filesPerBatch = 1;
  // Halt as soon as a few rows are listed.
  QMetaObject::Connection hook = atEachBatch(*w, [&] {
    if (w->searching() && w->results().count() >= 3) w->haltButton->click();
  });
  search(music);
  QObject::disconnect(hook);
  const int rows = w->results().count();
  // Rows may arrive between two signals, so the exact number is not fixed; it must be at least the
  // 3 that triggered the halt and below the full 30.
  EXPECT_GE(rows, 3);
  EXPECT_LT(rows, 30);
  EXPECT_EQ(w->statusLine->currentMessage(), QString("Found %1 files in 0 second(s)").arg(rows));
  EXPECT_EQ(w->countLabel->text(), QString("%1 Files ...").arg(rows));
  EXPECT_FALSE(w->searching() || w->searchStop());
  EXPECT_FALSE(w->searchButton->isHidden());
  EXPECT_TRUE(w->resultsList->isEnabled());
  qvtest::spin(50);  // what the halted run's worker still had is dropped
  EXPECT_EQ(w->results().count(), rows);

  // Halt during the scan: no rows, the result line counts 0.
  hook = atEachBatch(*w, [&] {
    // The first signal comes before a row is listed, so a halt there leaves none. That also shows
    // that the rows of the run before were cleared at the start.
    if (w->searching()) w->haltButton->click();
  });
  search(music);
  QObject::disconnect(hook);
  EXPECT_EQ(w->results().count(), 0);
  EXPECT_EQ(w->statusLine->currentMessage(), "Found 0 files in 0 second(s)");
  EXPECT_EQ(w->countLabel->text(), "0 Files ...");
  // A second Search pressed while one runs is not started.
  hook = atEachBatch(*w, [&] {
    if (w->searching()) w->searchButtonClicked();
  });
  search(music);
  QObject::disconnect(hook);
  // Exactly 30: the running search was neither cut short nor listed twice.
  EXPECT_EQ(w->results().count(), 30);
}

TEST_F(SearchWindowTest, ClosingStopsTheSearchEscOnlyHidesDeletingIsSafe) {
  for (int i = 0; i < 30; ++i) writeFile(music / ("d" + std::to_string(i)) / "s.mp3");
  w->filesPerBatch = 1;
  QMetaObject::Connection hook = atEachBatch(*w, [&] { w->close(); });
  search(music);
  QObject::disconnect(hook);
  EXPECT_FALSE(w->isVisible());
  EXPECT_LT(w->results().count(), 30);
  EXPECT_FALSE(w->searchStop());  // reset when the search ended

  w->show();
  hook = atEachBatch(*w, [&] {
    if (w->isVisible()) key(w.get(), Qt::Key_Escape);
  });
  search(music);
  QObject::disconnect(hook);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->results().count(), 30);  // the search ran on, hidden

  // The window deleted under a running search (as an unload at the end of the program might):
  // the search stops with it and nothing of it comes after.
  w->show();
  // The window is destroyed inside its own signal, so the code that emitted it must touch no
  // member afterwards. The connection goes with the sender and needs no disconnect.
  atEachBatch(*w, [&] { w.reset(); });
  w->folderCombo->setEditText(pathText(music));
  w->searchButtonClicked();
  EXPECT_TRUE(qvtest::waitUntil([&] { return w == nullptr; }));
  // Gives results that are still queued time to be delivered; one that reached the deleted window
  // would show up here.
  qvtest::spin(50);
}

TEST_F(SearchWindowTest, RowsAndTheCountShowWhileTheScanGoesOn) {
  for (int i = 0; i < 30; ++i) writeFile(music / ("d" + std::to_string(100 + i)) / "s.mp3");
  w->filesPerBatch = 1;
  // What the user sees at the first batch with rows while the search runs.
  int shownMidway = -1;
  QString countMidway;
  bool scanning = false;
  const QMetaObject::Connection hook = atEachBatch(*w, [&] {
    // shownMidway starts at -1 and is set once, so the three values come from the same moment. If
    // no batch with rows is seen, it stays -1 and the check against 0 fails.
    if (shownMidway < 0 && w->results().rowCount() > 0) {
      shownMidway = w->results().rowCount();
      countMidway = w->countLabel->text();
      scanning = w->searching();
    }
  });
  search(music);
  QObject::disconnect(hook);
  EXPECT_EQ(w->results().rowCount(), 30);
  EXPECT_GT(shownMidway, 0);
  EXPECT_LT(shownMidway, 30);
  EXPECT_TRUE(scanning);  // shown while the scan went on, not after it
  EXPECT_EQ(countMidway, QString("%1 Files ...").arg(shownMidway));
  EXPECT_EQ(w->countLabel->text(), "30 Files ...");
}

TEST_F(SearchWindowTest, ALargeJunkFileIsReadOnlyAtItsEnds) {
  for (int i = 0; i < 3; ++i)
    writeMp3(music / ("song" + std::to_string(i) + ".mp3"), {"Song", "The Quay Band", "", "", "", 17, "", false, true, true});
  {
    QFile junk(pathText(music / "junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.resize(qint64(300) * 1024 * 1024);  // 300 MB of nothing, taking no disk
  }
  auto bytesRead = [] {
    // rchar is Linux's running total of the bytes this process got from read calls, whichever
    // thread made them, so a difference covers the worker's reads as well.
    QFile io("/proc/self/io");
    io.open(QIODevice::ReadOnly);
    for (const QByteArray& line : io.readAll().split('\n'))
      if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return qint64(-1);
  };
  // With the tag box on, the search has to look into the MP3 files, the large one included. "quay"
  // matches "The Quay Band" case aside, and the junk file has no tag to match.
  w->tagsCheck->click();
  w->artistBox->setText("quay");
  const qint64 before = bytesRead();
  search(music, "*.mp3");
  EXPECT_EQ(rowNames(), (QStringList{"song0.mp3", "song1.mp3", "song2.mp3"}));
  select("junk.mp3");  // not listed: nothing selected
  w->resultsList->setCurrentIndex(w->results().index(0, 0));
  clickSelected(*w);
  EXPECT_EQ(w->artistBox->text(), "The Quay Band");
  // 4,194,304 bytes are allowed, against 314,572,800 in the junk file alone. The margin covers the
  // songs, the click and the reads of /proc itself.
  EXPECT_LT(bytesRead() - before, 4 * 1024 * 1024);
}

TEST_F(SearchWindowTest, EveryTextInItalian) {
  host.messages = {{456, "Trovati"}, {457, "secondo/i"}, {190, "Selezionati"}, {23601, "Ricerca nella cartella"},
                   {23602, "file ..."}, {23603, "file -"}, {23604, "file in"}, {23605, "[nessuno]"}};
  FileSearchWindow it(host);
  it.loadWindow();
  it.show();
  EXPECT_EQ(it.genreCombo->itemText(0), "[nessuno]");
  EXPECT_EQ(it.genreCombo->itemText(101), "Rock");
  writeMp3(music / "sub" / "a.mp3", {"Harbour", "Quay", "", "", "", 17, "", false, true, true});
  writeMp3(music / "sub" / "b.mp3", {"Other", "Quay", "", "", "", 17, "", false, true, true});
  QStringList statuses;
  it.filesPerBatch = 1;
  const QMetaObject::Connection hook = atEachBatch(it, [&] { statuses << it.statusLine->currentMessage(); });
  it.tagsCheck->click();  // every field empty, the genre on its first entry: no filter
  it.folderCombo->setEditText(pathText(music));
  it.searchButtonClicked();
  EXPECT_TRUE(qvtest::waitUntil([&] { return !it.searching(); }));
  QObject::disconnect(hook);
  EXPECT_EQ(it.results().count(), 2);
  EXPECT_EQ(it.countLabel->text(), "2 file ...");
  EXPECT_EQ(it.statusLine->currentMessage(), "Trovati 2 file in 0 secondo/i");
  it.resultsList->setCurrentIndex(it.results().index(0, 0));
  clickSelected(it);
  EXPECT_EQ(it.countLabel->text(), "2 file - 0 Selezionati");
  EXPECT_EQ(it.genreCombo->currentText(), "Rock");
  it.resultsList->setCurrentIndex(QModelIndex());
  it.allResultsCheck->click();
  EXPECT_EQ(it.countLabel->text(), "2 file - 2 Selezionati");
  bool folderShown = false;
  // The files lie in music/sub, so one of the collected lines must name the start folder itself,
  // with its slash; other lines may name the subfolder.
  for (const QString& s : statuses) folderShown |= s == "Ricerca nella cartella " + pathText(music) + "/";
  EXPECT_TRUE(folderShown);
}
