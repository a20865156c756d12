// The save-song window: the names it proposes and builds, its file operations, and the window
// itself over a recording host.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "formats/midi_file.h"
#include "platform/file_trash.h"
#include "player/save_song/file_operations.h"
#include "player/save_song/rename_dialog.h"
#include "player/save_song/save_song_host.h"
#include "player/save_song/save_song_names.h"
#include "player/save_song/save_song_window.h"
#include "support/smf_builder.h"
#include "support/test_env.h"

namespace {

// A file that is missing or can't be opened reads as an empty array, so comparing with non-empty
// text also proves that the file exists.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first and replaces whatever the file held. A failed open ends only
// this helper, since ASSERT returns from the function it stands in; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Hidden entries are included, so a comparison with the full list also catches files left behind
// under a hidden name.
QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Where files thrown away through DesktopTrash are looked for. The variable is read at each call
// and has to be set, or the path would begin at the disk's top.
QString trashFolder() { return qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files"; }

// Answers the window's questions from plain fields that a test sets, and records its commands in
// counters and lists that the test reads afterwards.
class FakeHost : public SaveSongHost {
 public:
  FakeHost() : fakeTrash(qvtest::tempPath("fake-trash")) {}
  // Puts the number before the English text, so a test can tell messages apart: 1020 gives
  // "[1020]ALREADY EXISTING ... REPLACE ?".
  QString msg(int number, const QString& english) const override { return QStringLiteral("[%1]").arg(number) + english; }
  MsgResult showMessage(const MsgBoxRequest& request) override { return boxes.show(request); }
  // Chosen anew at each call, so a test can change the trash halfway. The cast is needed because
  // the two trashes are different classes and the conditional needs one common type.
  FileTrash& trash() override { return useFakeTrash ? static_cast<FileTrash&>(fakeTrash) : desktop; }
  QString crLf() const override { return QStringLiteral("\r\n"); }
  QString songFile() const override { return chosen; }
  QString midFolder() const override { return mid; }
  void setLastFolder(const QString& folder) override { lastFolder = folder; }
  bool songLoaded() const override { return song.loaded(); }
  // Stays 1 for as long as a song is loaded, so the window sees the same song throughout; 0 stands
  // for no song.
  quint64 songIdentity() const override { return song.loaded() ? 1 : 0; }
  bool mediumOpening() const override { return false; }
  SongSaveInput songToSave() override {
    SongSaveInput in;
    // Points at the host's own song, not at a copy, so the host has to outlive every use of this
    // input.
    in.song = song.loaded() ? &song : nullptr;
    // Channel 1 is the one smallSong() uses. Switching it off makes the saved file differ from the
    // loaded song, which the save test checks.
    in.channels[1].on = false;
    return in;
  }
  bool busy() const override { return isBusy; }
  bool playbackActive() const override { return playing; }
  void playOrPause() override { ++playPauses; }
  void stop() override { ++stops; }
  void showFileInfo(const QString& path, QWidget*) override { infoShown << path; }
  bool showNotepad(const QString&, QWidget*) override { return false; }
  void showHelp(int context) override { help.push_back(context); }
  void showVolumeControl() override { ++mixers; }
  void openHomePage() override {}
  void showAbout(QWidget*) override {}
  bool tooltipsOn() const override { return tips; }
  void setTooltipsOn(bool on) override { tips = on; }
  QString askText(const QString&, const QString&, QWidget*) override { return typed; }
  std::vector<SaveVolume> volumes() const override {
    // The second volume is the one that is not ready; the drive test picks it by its index, 1.
    return {{"/", "/", true}, {"/media/gone", "/media/gone", false}};
  }

  FakeMessageBoxes boxes;
  FakeTrash fakeTrash;
  DesktopTrash desktop;
  bool useFakeTrash = false;
  QString chosen, mid, lastFolder, typed;
  Midifile song;
  bool isBusy = false, playing = false, tips = true;
  int playPauses = 0, stops = 0, mixers = 0;
  QStringList infoShown;
  std::vector<int> help;

  // Searches every recorded box, not just the last. The brackets are part of the search, so 1002
  // is not found inside a longer number such as 21002.
  bool shown(int number) const {
    for (const auto& r : boxes.shown)
      if (r.text.contains(QStringLiteral("[%1]").arg(number))) return true;
    return false;
  }
};

// Lets the file model read its folder: true once it lists `rows` files.
bool waitForFiles(SaveSongWindow& w, int rows) {
  // The file model reads folders on a thread of its own and hands over the rows through the event
  // loop, so events must run while waiting. The count has to match exactly, and after five seconds
  // the wait gives up with false.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (w.fileModel()->rowCount(w.fileList->rootIndex()) == rows) return true;
  }
  return false;
}

// Sorted here, so the comparison does not depend on the order in which the view shows the rows.
QStringList listed(SaveSongWindow& w) {
  QStringList out;
  const QModelIndex root = w.fileList->rootIndex();
  for (int r = 0; r < w.fileModel()->rowCount(root); ++r) out << w.fileModel()->fileName(w.fileModel()->index(r, 0, root));
  out.sort();
  return out;
}

// The program change comes first, so it is the track's event 0, which the save test reads back.
// One note of 480 ticks follows, a quarter note at this division.
QByteArray smallSong() {
  qvtest::TrackBytes t;
  t.program(0, 1, 5).on(0, 1, 60).off(480, 1, 60).end();
  return qvtest::song(1, 480, {t});
}

// --- names ---

TEST(SaveSongNames, TheProposedNameAndTheTargetBuiltFromTheNameBox) {
  // The proposal adds "_(V)" and ".MID" to the base name. A name that already carries the mark
  // does not get it twice, but the match is exact: "(v)" in small letters counts as unmarked.
  EXPECT_EQ(proposedSongName("/midi/song.mid"), "song_(V).MID");
  EXPECT_EQ(proposedSongName("/midi/tune_(V).MID"), "tune_(V).MID");
  EXPECT_EQ(proposedSongName("/midi/tune_(v).mid"), "tune_(v)_(V).MID");
  EXPECT_EQ(proposedSongName("/midi/long.midi"), "long_(V).MID");    // a longer extension keeps the name
  EXPECT_EQ(proposedSongName("/midi/noext"), "noext_(V).MID");

  struct Case {
    QString box, folder, target, notes, lastFolder;
  };
  // Asked for at run time, because what "~" stands for depends on who runs the test.
  const QString home = QDir::homePath();
  // Each row gives the typed text, the current folder and the three paths expected. "sub/demo.Mid"
  // in "/songs" becomes "/songs/sub/demo.MID", with its notes beside it and "/songs/sub/" as the
  // last folder; an absolute path such as "/x/demo" leaves the current folder out.
  const Case cases[] = {
      {"song_(V).MID", "/songs", "/songs/song_(V).MID", "/songs/song_(V).txt", "/songs/"},
      {"demo.mid", "/songs/", "/songs/demo.MID", "/songs/demo.txt", "/songs/"},
      {"demo  ", "/songs", "/songs/demo.MID", "/songs/demo.txt", "/songs/"},
      {"demo", "/songs", "/songs/demo.MID", "/songs/demo.txt", "/songs/"},
      {"/x/demo", "/songs", "/x/demo.MID", "/x/demo.txt", "/x/"},
      {"sub/demo.Mid", "/songs", "/songs/sub/demo.MID", "/songs/sub/demo.txt", "/songs/sub/"},
      {"~/demo", "/songs", home + "/demo.MID", home + "/demo.txt", home + "/"},
  };
  for (const Case& c : cases) {
    const SaveNames n = buildSaveNames(c.box, c.folder);
    EXPECT_TRUE(n.valid) << c.box.toStdString();
    EXPECT_EQ(n.targetPath, c.target) << c.box.toStdString();
    EXPECT_EQ(n.notesFile, c.notes) << c.box.toStdString();
    EXPECT_EQ(n.lastFolder, c.lastFolder) << c.box.toStdString();
  }
  // An empty box names no file, and neither does text that leads to the current folder itself,
  // with or without the closing slash.
  EXPECT_FALSE(buildSaveNames("", "/songs").valid);
  EXPECT_FALSE(buildSaveNames("/songs", "/songs").valid);
  EXPECT_FALSE(buildSaveNames("/songs/", "/songs").valid);
}

// --- file operations ---

struct OpsRig {
  OpsRig() : ops(host) {
    a = qvtest::tempPath("a");
    b = qvtest::tempPath("b");
    QDir().mkpath(a);
    QDir().mkpath(b);
    // The content repeats the name, so a test can tell after a copy, move or rename which file it
    // is looking at.
    writeFile(a + "/one.MID", "one");
  }
  // Must stay above ops, which is built from it: members are constructed in the order they are
  // declared and destroyed in reverse.
  FakeHost host;
  SongFileOperations ops;
  QString a, b;
};

TEST(SaveSongFileOps, CopyAndMoveNeverDestroyAFileAndAskBeforeReplacingOne) {
  OpsRig r;
  // Into its own folder: a copy under a free name, the original as it was; a move does nothing.
  EXPECT_TRUE(r.ops.copyThisFile(r.a + "/one.MID", r.a));
  // The copy comes first because a space sorts before a full stop.
  EXPECT_EQ(entries(r.a), (QStringList{"one (2).MID", "one.MID"}));
  EXPECT_EQ(readAll(r.a + "/one.MID"), "one");
  EXPECT_EQ(readAll(r.a + "/one (2).MID"), "one");
  EXPECT_TRUE(r.ops.moveThisFile(r.a + "/one.MID", r.a + "/"));
  EXPECT_EQ(readAll(r.a + "/one.MID"), "one");
  EXPECT_TRUE(r.host.boxes.shown.empty());

  // Over another file: No keeps both, Yes sends the old one to the trash.
  writeFile(r.b + "/one.MID", "other");
  // Answers are set before the call, since the question is asked and answered while the operation
  // runs.
  r.host.boxes.answers = {MsgResult::No};
  EXPECT_FALSE(r.ops.copyThisFile(r.a + "/one.MID", r.b));
  // The box names the file that would be replaced, not the source, and takes its line ends from
  // the host's crLf().
  EXPECT_EQ(r.host.boxes.shown.back().text, "file : " + r.b + "/one.MID\r\n\r\n[1020]ALREADY EXISTING ... REPLACE ?");
  EXPECT_EQ(readAll(r.b + "/one.MID"), "other");
  r.host.boxes.answers = {MsgResult::Yes};
  EXPECT_TRUE(r.ops.copyThisFile(r.a + "/one.MID", r.b));
  EXPECT_EQ(readAll(r.b + "/one.MID"), "one");
  EXPECT_EQ(readAll(trashFolder() + "/one.MID"), "other");

  // A move into another folder.
  EXPECT_TRUE(r.ops.moveThisFile(r.a + "/one (2).MID", r.b));
  EXPECT_FALSE(QFileInfo::exists(r.a + "/one (2).MID"));
  EXPECT_EQ(readAll(r.b + "/one (2).MID"), "one");
  // A missing source does nothing.
  EXPECT_FALSE(r.ops.copyThisFile(r.a + "/none.MID", r.b));
  EXPECT_FALSE(r.ops.moveThisFile(r.a + "/none.MID", r.b));
}

TEST(SaveSongFileOps, RenameTakesAFreeNameAndDeleteGoesToTheTrashOnlyAfterAYes) {
  OpsRig r;
  writeFile(r.a + "/two.MID", "two");
  QString renamed;
  // The name asked for is taken, so the file gets a numbered one. The last argument brings back
  // the path really used, which the caller can't know beforehand.
  EXPECT_TRUE(r.ops.renameThisFile(r.a + "/one.MID", r.a + "/two.MID", &renamed));
  EXPECT_EQ(renamed, r.a + "/two (2).MID");
  EXPECT_EQ(readAll(r.a + "/two.MID"), "two");
  EXPECT_EQ(readAll(r.a + "/two (2).MID"), "one");
  EXPECT_TRUE(r.host.boxes.shown.empty());  // no question: the rename is silent

  // A "*" makes the name invalid: the user gets a message and the file keeps its old name.
  EXPECT_FALSE(r.ops.renameThisFile(r.a + "/two.MID", r.a + "/t*o.MID"));
  EXPECT_TRUE(r.host.shown(23303));
  EXPECT_EQ(readAll(r.a + "/two.MID"), "two");

  r.host.boxes.answers = {MsgResult::No};
  EXPECT_FALSE(r.ops.deleteFilesToBin({r.a + "/two.MID"}));
  EXPECT_TRUE(QFileInfo::exists(r.a + "/two.MID"));
  // No is the default button, so a hasty Enter throws nothing away.
  EXPECT_EQ(r.host.boxes.shown.back().defaultButton, MsgResult::No);
  EXPECT_TRUE(r.host.boxes.shown.back().text.endsWith("[23301]Move this file to the trash ?"));
  r.host.boxes.answers = {MsgResult::Yes};
  EXPECT_TRUE(r.ops.deleteFilesToBin({r.a + "/two.MID"}));
  EXPECT_FALSE(QFileInfo::exists(r.a + "/two.MID"));
  EXPECT_EQ(readAll(trashFolder() + "/two.MID"), "two");

  // No trash: nothing is deleted and the user is told.
  r.host.useFakeTrash = true;
  r.host.fakeTrash.available = false;
  // The user agrees this time, so it is the missing trash alone that keeps the file; there is no
  // fallback to deleting it for good.
  r.host.boxes.answers = {MsgResult::Yes};
  EXPECT_FALSE(r.ops.deleteFilesToBin({r.a + "/two (2).MID"}));
  EXPECT_TRUE(r.host.shown(23302));
  // Still "one": this is the first file, which the rename above moved to this name.
  EXPECT_EQ(readAll(r.a + "/two (2).MID"), "one");
}

// --- the window ---

struct WindowRig {
  // Folders, files and the host's fields are all in place before the window is made, so it finds
  // them when it is built and shown.
  WindowRig() {
    songs = qvtest::tempPath("songs");
    midi = qvtest::tempPath("midi");
    QDir().mkpath(songs);
    // The song lies outside the folder the window opens in, so a test can see that the name comes
    // from the song and the folder from midFolder().
    writeFile(midi + "/song.mid", smallSong());
    // Two songs whose extensions differ in case, and one file the list must leave out. Each holds
    // its own name as content, so it can be traced after a move.
    for (const char* n : {"b.MID", "c.Mid", "notes.txt"}) writeFile(songs + "/" + n, n);
    host.chosen = midi + "/song.mid";
    host.mid = songs;
    const QByteArray b = smallSong();
    host.song.loadBytes(b.constData(), b.size());
    w = new SaveSongWindow(host);
    w->showForSaving();
  }
  // The window goes before the host it was built with. If it has already been destroyed the
  // pointer is null, and deleting null does nothing.
  ~WindowRig() { delete w.data(); }
  // Delivers a key press straight to the widget and returns once it is handled, so results can be
  // checked at once. A line edit inserts the event's text, not its key code, so typing needs
  // `text` as well.
  void key(QWidget* to, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString()) {
    to->setFocus();
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(to, &press);
  }
  // The middle of the file's row in the list. It is meaningful only once the model has listed the
  // file, so waitForFiles() comes first.
  QPoint rowPos(const QString& name) {
    const QModelIndex i = w->fileModel()->index(songs + "/" + name);
    return w->fileList->visualRect(i).center();
  }
  FakeHost host;
  QString songs, midi;
  // Becomes null by itself when the window is destroyed, so a test can ask whether it is still
  // there.
  QPointer<SaveSongWindow> w;
};

TEST(SaveSongWindow, ProposesTheNameInTheMidiFolderListsItsSongsAndSaves) {
  WindowRig r;
  // Two of the three files: notes.txt is filtered out.
  ASSERT_TRUE(waitForFiles(*r.w, 2));
  EXPECT_EQ(listed(*r.w), (QStringList{"b.MID", "c.Mid"}));  // the pattern ignores case
  EXPECT_EQ(r.w->windowTitle(), " Quavermoor     [1806]SAVING SONG");
  EXPECT_EQ(r.w->fileNameBox->text(), "song_(V).MID");
  // The proposed name is joined to the songs folder, though the song itself was loaded from the
  // midi folder.
  EXPECT_EQ(r.w->targetPath, r.songs + "/song_(V).MID");
  EXPECT_EQ(r.w->notesFile, r.songs + "/song_(V).txt");
  EXPECT_TRUE(r.w->okButton->isEnabled());
  EXPECT_TRUE(r.w->notepadButton->isEnabled());

  // Before it is saved the proposed file does not exist.
  r.w->fileInfoItemClicked();
  EXPECT_EQ(r.host.boxes.shown.back().text, "FILE :\r\n\r\n" + r.songs + "/song_(V).MID\r\n\r\n[1022]Not Found !");
  // No notepad yet: the notes message.
  r.w->notepadButtonClicked();
  EXPECT_TRUE(r.host.shown(1811) && r.host.shown(1812));

  // Typing a name that begins with "*" enables nothing by itself, and OK refuses it.
  r.w->fileNameBox->setText("*x");
  r.w->okButtonClicked();
  EXPECT_TRUE(r.host.shown(23303));
  EXPECT_TRUE(r.w);

  // Has no extension; the saved file is expected as "kept.MID".
  r.w->fileNameBox->setText("kept");
  r.w->okButtonClicked();
  // Written on a worker, the window greyed meanwhile.
  EXPECT_TRUE(qvtest::waitUntil([&] { return !r.w || !r.w->working(); }));
  EXPECT_EQ(r.host.lastFolder, r.songs + "/");
  ASSERT_TRUE(QFileInfo::exists(r.songs + "/kept.MID"));
  Midifile saved;
  ASSERT_TRUE(saved.load(r.songs + "/kept.MID"));
  // smallSong() wrote program 5 here, so the 103 shows that the channel settings reached the file
  // and not just the loaded bytes.
  EXPECT_EQ(saved.tracks()[0].events[0].data1, 103);  // channel 1 muted
  EXPECT_TRUE(!r.w || !r.w->isVisible());  // closed
}

TEST(SaveSongWindow, AFailedSaveKeepsTheWindowOpenAndEmptyNamesAreRefused) {
  WindowRig r;
  r.w->fileNameBox->setText("");
  r.w->okButtonClicked();
  EXPECT_TRUE(r.host.shown(1005));
  // No file can be created under /proc, not even by root, so the write is sure to fail.
  r.w->fileNameBox->setText("/proc/nowhere");
  r.w->okButtonClicked();
  // The failure is reported after okButtonClicked() has returned, so the test waits for the
  // message and not for a fixed time.
  EXPECT_TRUE(qvtest::waitUntil([&] { return r.host.shown(22051); }));
  ASSERT_TRUE(r.w);
  EXPECT_TRUE(r.w->isVisible());
  // An existing target answered No leaves the file and the window.
  writeFile(r.songs + "/b.MID", "b");
  r.w->fileNameBox->setText("b.MID");
  r.host.boxes.answers = {MsgResult::No};
  r.w->okButtonClicked();
  EXPECT_EQ(readAll(r.songs + "/b.MID"), "b");
  EXPECT_TRUE(r.w->isVisible());
}

TEST(SaveSongWindow, ThePopUpActsOnTheRowRightClickedAndPasteFollowsCutOrCopy) {
  WindowRig r;
  ASSERT_TRUE(waitForFiles(*r.w, 2));
  r.w->resize(r.w->size());
  // The menu is handed back, so its items can be checked without picking one on the screen.
  QMenu* m = r.w->fileListMousePressed(r.rowPos("c.Mid"), false);
  EXPECT_EQ(r.w->fileNameBox->text(), "c.Mid");
  EXPECT_EQ(r.w->targetPath, r.songs + "/c.MID");  // the name box's rule: a ".MID" name
  EXPECT_TRUE(r.w->fileInfoItem->isEnabled());
  EXPECT_FALSE(r.w->pasteItem->isEnabled());
  EXPECT_EQ(m->defaultAction(), r.w->fileInfoItem);

  // For this row the name box's rule gives the file's real path. For c.Mid it gives "c.MID", which
  // is not on the disk.
  r.w->fileListMousePressed(r.rowPos("b.MID"), false);
  EXPECT_EQ(r.w->targetPath, r.songs + "/b.MID");
  r.w->fileInfoItemClicked();
  EXPECT_EQ(r.host.infoShown, QStringList{r.songs + "/b.MID"});

  // Copy, then Paste into the same folder: a second file, the first untouched.
  r.w->copyItemClicked();
  EXPECT_TRUE(r.w->pasteItem->isEnabled());
  r.w->pasteItemClicked();
  // Pasting goes on after the call returns; the folder and the clipboard are looked at only when
  // it has finished.
  EXPECT_TRUE(qvtest::waitUntil([&] { return !r.w->working(); }));
  EXPECT_EQ(entries(r.songs), (QStringList{"b (2).MID", "b.MID", "c.Mid", "notes.txt"}));
  EXPECT_TRUE(r.w->fileClipboard.isEmpty());
  EXPECT_FALSE(r.w->pasteItem->isEnabled());

  // Cut, go to another folder, Paste: moved; a second Paste is not offered.
  r.w->cutItemClicked();
  // Must succeed, or the paste would land in the folder the file was cut from.
  ASSERT_TRUE(r.w->folderTreeChanged(r.midi));
  r.w->pasteItemClicked();
  EXPECT_TRUE(qvtest::waitUntil([&] { return !r.w->working(); }));
  EXPECT_FALSE(QFileInfo::exists(r.songs + "/b.MID"));
  // The content is the name the file was created with, which proves that this very file was moved.
  EXPECT_EQ(readAll(r.midi + "/b.MID"), "b.MID");
  r.w->fileNameBox->setText("");
  r.w->targetPath.clear();
  // A point outside the list hits no row. With the names cleared as well, the menu opens with
  // nothing chosen, and Paste has to stay off because the clipboard was used up.
  r.w->fileListMousePressed(QPoint(-5, -5), false);
  EXPECT_FALSE(r.w->pasteItem->isEnabled());
}

TEST(SaveSongWindow, RenameAndDeleteFromThePopUp) {
  WindowRig r;
  ASSERT_TRUE(waitForFiles(*r.w, 2));
  QString askedFor;
  QRect where;
  // Stands in for the rename box, which would otherwise wait for a user. It notes what it was
  // asked and answers at once.
  r.w->askNewName = [&](const QString& old, const QRect& rowRect, QWidget*) {
    askedFor = old;
    where = rowRect;
    return QStringLiteral("c.Mid");  // taken by the row's own neighbour
  };
  r.w->fileListMousePressed(r.rowPos("b.MID"), false);
  r.w->renameItemClicked();
  EXPECT_EQ(askedFor, "b.MID");
  EXPECT_TRUE(where.isValid());
  // The number goes before the extension, which keeps the case it was typed in; a rename does not
  // turn it into ".MID" as the name box does.
  EXPECT_EQ(readAll(r.songs + "/c (2).Mid"), "b.MID");
  EXPECT_EQ(readAll(r.songs + "/c.Mid"), "c.Mid");

  // An empty answer means the user gave up, and the file must keep its name.
  r.w->askNewName = [](const QString&, const QRect&, QWidget*) { return QString(); };  // Esc
  // The count is two again: c.Mid and c (2).Mid, which was b.MID before.
  ASSERT_TRUE(waitForFiles(*r.w, 2));
  r.w->fileListMousePressed(r.rowPos("c.Mid"), false);
  r.w->renameItemClicked();
  EXPECT_TRUE(QFileInfo::exists(r.songs + "/c.Mid"));

  // The row's own file, not the name box's "c.MID".
  r.host.boxes.answers = {MsgResult::Yes};
  r.w->deleteItemClicked();
  EXPECT_EQ(r.host.boxes.shown.back().text, "FILE :\r\n\r\n" + r.songs + "/c.Mid\r\n\r\n[23301]Move this file to the trash ?");
  EXPECT_FALSE(QFileInfo::exists(r.songs + "/c.Mid"));
  EXPECT_EQ(readAll(trashFolder() + "/c.Mid"), "c.Mid");
}

TEST(SaveSongWindow, KeysStillDrivePlaybackAndTheWindowsOwnCommands) {
  WindowRig r;
  // The name box types its blank; elsewhere Space plays or pauses, and presses no button.
  r.key(r.w->fileNameBox, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(r.host.playPauses, 0);
  EXPECT_EQ(r.w->fileNameBox->text(), "song_(V).MID ");
  // The focus is on Cancel, where a blank would normally press the button; the window has to take
  // the key first and stay open.
  r.key(r.w->cancelButton, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(r.host.playPauses, 1);
  ASSERT_TRUE(r.w);
  EXPECT_TRUE(r.w->isVisible());
  r.key(r.w->fileNameBox, Qt::Key_F1);
  EXPECT_EQ(r.host.help, std::vector<int>{106});
  // Ctrl and Shift held together, with Shift as the key that arrives, open the volume control.
  r.key(r.w->fileNameBox, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(r.host.mixers, 1);
  // While something plays, Esc only stops it; the next Esc, with nothing playing, closes the
  // window.
  r.host.playing = true;
  r.key(r.w->fileNameBox, Qt::Key_Escape);
  EXPECT_EQ(r.host.stops, 1);
  EXPECT_TRUE(r.w->isVisible());
  r.host.playing = false;
  r.key(r.w->fileNameBox, Qt::Key_Escape);  // nothing plays: Esc is Cancel
  EXPECT_EQ(r.w->saveKind(), SaveSongWindow::SaveKind::None);
  EXPECT_FALSE(r.w->isVisible());
}

TEST(SaveSongWindow, AVolumeThatIsNotReadyOffersRetryAndGoesBack) {
  WindowRig r;
  ASSERT_EQ(r.w->driveBox->count(), 2);
  // Retry asks the volume again and fails again, so a second box appears; Cancel ends the loop.
  // That makes exactly two boxes.
  r.host.boxes.answers = {MsgResult::Retry, MsgResult::Cancel};
  r.w->driveBox->setCurrentIndex(1);
  // Called directly, as a user's choice in the box would do; setting the index alone is not that
  // choice.
  r.w->driveBoxChanged(1);
  ASSERT_EQ(r.host.boxes.shown.size(), 2u);
  EXPECT_EQ(r.host.boxes.shown[0].text, "Drive /media/gone [1002]Not Ready ...");
  // Both the box and the folder are back where they were, so the window never points at a volume
  // it can't read.
  EXPECT_EQ(r.w->driveBox->currentIndex(), 0);
  EXPECT_EQ(r.w->folderPath(), r.songs + "/");
  // The answer askText() will give when the window asks where to go.
  r.host.typed = r.midi;
  r.w->goToItemClicked();
  EXPECT_EQ(r.w->folderPath(), r.midi + "/");
}

TEST(SaveSongWindow, TheRenameBoxGivesTheTrimmedNewNameOrNothing) {
  struct Case {
    QString typed;
    int key;
    QString want;
  };
  // Blanks around the name are cut off. An unchanged name gives the same empty result as Esc, so
  // the caller has one case for nothing to do.
  const Case cases[] = {{"  new.MID ", Qt::Key_Return, "new.MID"},
                        {"old.MID", Qt::Key_Return, ""},
                        {"new.MID", Qt::Key_Escape, ""}};
  for (const Case& c : cases) {
    RenameDialog box("old.MID");
    // The whole old name is selected at the start, so typing replaces it.
    EXPECT_EQ(box.fileNameBox->selectedText(), "old.MID");
    // exec() blocks until the box closes, so the input is queued beforehand and runs inside the
    // box's own event loop.
    QTimer::singleShot(0, &box, [&] {
      box.fileNameBox->setText(c.typed);
      QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
      QApplication::sendEvent(box.fileNameBox, &press);
    });
    box.exec();
    EXPECT_EQ(box.renameText(), c.want) << c.typed.toStdString();
  }
}

}  // namespace
