// The notepad: the notes file beside each song, read as UTF-8 or Windows-1252 and written whole as
// UTF-8 with CR LF; the edit states, Import, Save As with its existence test and Retry; never a
// lost note (a cancelled or failed save keeps the notepad open, the song's change and the
// program's end ask first); printing to a PDF.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "companions/notepad/notes_file.h"
#include "companions/notepad/notepad_session.h"
#include "companions/notepad/notepad_window.h"
#include "companions_fakes.h"

using namespace companiontest;

namespace {
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

struct Notepad {
  FakeNotepadHost host;
  NotepadSlot slot{host};
  ~Notepad() {
    if (NotepadWindow* n = slot.window()) {
      host.boxes.answers.push_back(MsgResult::No);  // a note left modified is not kept
      n->reject();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  NotepadWindow* open(const QString& notes) {
    slot.open(notes, false);
    return slot.window();
  }
};
}  // namespace

TEST(notesFile, NamesBesideEachSong) {
  const QString cd = "/data/Quavermoor/notes/";
  EXPECT_EQ(notesFileFor("/music/song.mid", cd), "/music/song.txt");
  EXPECT_EQ(notesFileFor("/music/Song.MP3", cd), "/music/Song.txt");
  EXPECT_EQ(notesFileFor("/music/a.b/tune.v2.wav", cd), "/music/a.b/tune.v2.txt");
  EXPECT_EQ(notesFileFor("/music/noext", cd), "/music/noext.txt");
  EXPECT_EQ(notesFileFor("/music/clip.flac", cd), "/music/clip.txt");
  EXPECT_EQ(notesFileFor("CD Track 3", cd), cd + "CD Track 3.txt");
  EXPECT_TRUE(notesFileFor("", cd).isEmpty());
  EXPECT_EQ(cdNotesFolder(), qvtest::tempRoot() + "/data/Quavermoor/notes/");
}

TEST(notesFile, TextsRoundTripAndEncodings) {
  // Saved and read back, every note is itself again, empty lines inside and at its end included.
  for (const QString& note : {QString(""), QString("a"), QString("a\n"), QString("a\n\nb"), QString("\n\n"),
                              QString::fromUtf8("Città è già qui\n€ “quoted”"), QString::fromUtf8("\uFEFFbegins with a mark"),
                              QString::fromUtf8("\uFEFF\uFEFF"), QString::fromUtf8("\uFEFF")}) {
    EXPECT_EQ(notesTextFromBytes(notesFileBytes(note)), note) << qPrintable(note);
  }
  EXPECT_EQ(notesFileBytes("a\nb"), QByteArray("a\r\nb\r\n"));
  EXPECT_EQ(notesFileBytes(QString::fromUtf8("è")), QByteArray("\xc3\xa8\r\n"));
  // Read: LF, CR or CR LF line ends; no break after the last line; Windows-1252 when no UTF-8.
  EXPECT_EQ(notesTextFromBytes("one\ntwo\rthree\r\n"), "one\ntwo\nthree");
  EXPECT_EQ(notesTextFromBytes("caf\xe9 \x80\r\n"), QString::fromUtf8("café €"));
  EXPECT_EQ(notesTextFromBytes("\xef\xbb\xbf" "caf\xc3\xa9"), QString::fromUtf8("café"));
}

TEST(notesFile, ReadsOnlyRegularFilesAndWritesWhole) {
  QString text = "unchanged";
  EXPECT_FALSE(readNotesFile(qvtest::tempPath("none.txt"), &text));
  const QString fifo = qvtest::tempPath("pipe.txt");
  ASSERT_EQ(QProcess::execute("mkfifo", {fifo}), 0);
  EXPECT_FALSE(readNotesFile(fifo, &text));    // refused at once, never waited on
  QDir().mkpath(qvtest::tempPath("folder.txt"));
  EXPECT_FALSE(readNotesFile(qvtest::tempPath("folder.txt"), &text));
  EXPECT_EQ(text, "unchanged");

  EXPECT_EQ(testExistence(qvtest::tempPath("none.txt")), ExistenceTest::Absent);
  EXPECT_EQ(testExistence(fifo), ExistenceTest::Exists);
  EXPECT_EQ(testExistence(qvtest::tempPath("none/deeper.txt")), ExistenceTest::Absent);

  const QString p = writeFile(qvtest::tempPath("ro/old.txt"), "old note\r\n");
  QString why;
  ASSERT_TRUE(writeNotesFile(p, "new", &why));
  EXPECT_EQ(bytesOf(p), QByteArray("new\r\n"));
  // A folder that cannot be written: the write fails and the old note is still there.
  ASSERT_EQ(::chmod(qPrintable(qvtest::tempPath("ro")), 0500), 0);
  if (::geteuid() != 0) {
    EXPECT_FALSE(writeNotesFile(p, "lost?", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(bytesOf(p), QByteArray("new\r\n"));
  }
  ::chmod(qPrintable(qvtest::tempPath("ro")), 0700);
  EXPECT_FALSE(writeNotesFile(qvtest::tempRoot() + "/gone/x.txt", "x", &why));
}

// A nearly full disk takes part of a note and reports nothing for it; a file-size limit does the
// same here. The note of 1500 lines that once became 36,864 bytes is refused whole, and the old
// note stays as it was, with nothing left beside it.
TEST(notesFile, ANoteTheDiskCannotHoldWholeIsNotSavedCut) {
  const QString p = writeFile(qvtest::tempPath("full/song.txt"), "old note\r\n");
  QString note;
  for (int i = 1; i <= 1500; ++i) note += QStringLiteral("line %1 of the note, some words\n").arg(i, 4, 10, QLatin1Char('0'));
  ASSERT_GT(notesFileBytes(note).size(), 46000);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 36864;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  QString why;
  const bool written = writeNotesFile(p, note, &why);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(written);
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(bytesOf(p), QByteArray("old note\r\n"));
  EXPECT_EQ(QDir(qvtest::tempPath("full")).entryList(QDir::Files | QDir::Hidden), QStringList{"song.txt"});
}

// A note named like the song that is a symbolic link (planted to point at a file of the user's) is
// never written through: the save is refused, the refusal names where the link leads.
TEST(notesFile, ANoteThatIsALinkIsNotWrittenThrough) {
  const QString target = writeFile(qvtest::tempPath("home/.bashrc"), "export PATH\n");
  const QString link = qvtest::tempPath("shared/song.txt");
  QDir().mkpath(qvtest::tempPath("shared"));
  ASSERT_TRUE(QFile::link(target, link));
  QString why;
  EXPECT_FALSE(writeNotesFile(link, "overwritten?", &why));
  EXPECT_TRUE(why.contains(target)) << why.toStdString();
  EXPECT_EQ(bytesOf(target), QByteArray("export PATH\n"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  const QString dangling = qvtest::tempPath("shared/other.txt");
  ASSERT_TRUE(QFile::link(qvtest::tempPath("home/.profile"), dangling));
  EXPECT_FALSE(writeNotesFile(dangling, "made?", &why));
  EXPECT_FALSE(QFileInfo::exists(qvtest::tempPath("home/.profile")));
}

TEST(NotepadSession, StatesImportSaveAndTheCloseQuestion) {
  FakeNotepadHost host;
  NotepadSession s(host, cdNotesFolder());
  const QString notes = qvtest::tempPath("music/song.txt");
  s.open(notes);
  EXPECT_EQ(s.state(), NoteState::Unchanged);
  EXPECT_TRUE(s.text().isEmpty());
  EXPECT_EQ(s.title(), "File :  song.mid");
  EXPECT_TRUE(s.queryClose(nullptr));  // nothing changed: no question
  EXPECT_TRUE(host.boxes.shown.empty());

  s.textEdited("x");
  EXPECT_EQ(s.state(), NoteState::Modified);
  host.boxes.answers = {MsgResult::Cancel};
  EXPECT_FALSE(s.queryClose(nullptr));
  EXPECT_EQ(host.boxes.shown.back().text, "Save modified text ?");
  EXPECT_EQ(host.boxes.shown.back().buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(s.text(), "x");
  // Yes, then the save box cancelled: nothing written, the notepad stays with its note.
  host.boxes.answers = {MsgResult::Yes};
  host.answerFile("");
  EXPECT_FALSE(s.queryClose(nullptr));
  EXPECT_EQ(s.state(), NoteState::Modified);
  EXPECT_EQ(host.dialogs.shown.back().proposedName, notes);
  EXPECT_TRUE(host.dialogs.shown.back().saveBox);
  // Yes, then a write that fails: the error is shown and the note stays.
  host.boxes.answers = {MsgResult::Yes};
  host.answerFile(qvtest::tempRoot() + "/missing-folder/n.txt");
  EXPECT_FALSE(s.queryClose(nullptr));
  EXPECT_TRUE(host.boxes.shown.back().text.startsWith("ERROR saving file\r\n\r\n" + qvtest::tempRoot() + "/missing-folder"));
  EXPECT_EQ(s.state(), NoteState::Modified);
  // Yes and a good name: written, then it may close; after a save nothing is asked.
  host.boxes.answers = {MsgResult::Yes};
  host.answerFile(notes);
  EXPECT_TRUE(s.queryClose(nullptr));
  EXPECT_EQ(bytesOf(notes), QByteArray("x\r\n"));
  EXPECT_EQ(s.state(), NoteState::Saved);
  const size_t asked = host.boxes.shown.size();
  EXPECT_TRUE(s.queryClose(nullptr));
  EXPECT_EQ(host.boxes.shown.size(), asked);
  // No discards.
  s.textEdited("y");
  host.boxes.answers = {MsgResult::No};
  EXPECT_TRUE(s.queryClose(nullptr));

  // Import replaces the note and marks it modified, also for an empty file; the notes file stays.
  const QString empty = writeFile(qvtest::tempPath("empty.txt"), "");
  host.answerFile(empty);
  EXPECT_TRUE(s.importFile(nullptr));
  EXPECT_TRUE(s.text().isEmpty());
  EXPECT_EQ(s.state(), NoteState::Modified);
  EXPECT_EQ(s.notesFile(), notes);
  EXPECT_EQ(host.dialogs.shown.back().selectedFilter, 1);
  host.answerFile(writeFile(qvtest::tempPath("latin1.txt"), "Perch\xe9\r\n"));
  EXPECT_TRUE(s.importFile(nullptr));
  EXPECT_EQ(s.text(), QString::fromUtf8("Perché"));
  host.answerFile("");
  EXPECT_FALSE(s.importFile(nullptr));
  EXPECT_EQ(s.text(), QString::fromUtf8("Perché"));

  // Save As over an existing file replaces it without a question; read back it is the same.
  host.answerFile(notes);
  EXPECT_EQ(s.saveAs(nullptr), NotepadSession::SaveResult::Written);
  NotepadSession again(host, cdNotesFolder());
  again.open(notes);
  EXPECT_EQ(again.text(), QString::fromUtf8("Perché"));

  // The program's end that cannot be stopped: Yes/No only, asked again until answered.
  again.textEdited("z");
  host.boxes.answers = {MsgResult::Yes, MsgResult::No};
  host.answerFile("");
  EXPECT_TRUE(again.queryClose(nullptr, false));
  EXPECT_EQ(host.boxes.shown.back().buttons, MsgButtons::YesNo);
}

TEST(NotepadSession, ExistenceTestRetryAndCdNotesFolder) {
  FakeNotepadHost host;
  NotepadSession s(host, cdNotesFolder());
  s.open(notesFileFor("CD Track 4", cdNotesFolder()));
  s.textEdited("side B");
  // A name that cannot be looked up: the Retry/Cancel box; Cancel writes nothing.
  const QString tooLong = qvtest::tempPath(QString(300, 'n') + ".txt");
  host.answerFile(tooLong);
  host.boxes.answers = {MsgResult::Cancel};
  EXPECT_EQ(s.saveAs(nullptr), NotepadSession::SaveResult::Cancelled);
  EXPECT_EQ(host.boxes.shown.back().buttons, MsgButtons::RetryCancel);
  EXPECT_EQ(host.boxes.shown.back().defaultButton, MsgResult::Cancel);
  EXPECT_TRUE(host.boxes.shown.back().text.startsWith("ERROR loading file ...\r\n\r\nINCORRECT PATH"));
  EXPECT_EQ(s.state(), NoteState::Modified);
  // The CD track's note goes to the program's notes folder, made for it.
  host.answerFile(notesFileFor("CD Track 4", cdNotesFolder()));
  EXPECT_EQ(s.saveAs(nullptr), NotepadSession::SaveResult::Written);
  EXPECT_EQ(bytesOf(cdNotesFolder() + "CD Track 4.txt"), QByteArray("side B\r\n"));
}

TEST(NotepadWindow, OpensWithTheSongEditsAndAsksBeforeClosing) {
  Notepad n;
  const QString notes = writeFile(qvtest::tempPath("m/song.txt"), "first line\r\n\r\nthird\r\n");
  NotepadWindow* w = n.open(notes);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->noteEditor->toPlainText(), "first line\n\nthird");
  EXPECT_EQ(w->noteTitleLabel->text(), "File :  song.mid");
  EXPECT_EQ(w->windowTitle(), " Quavermoor   NOTEPAD");
  EXPECT_EQ(n.host.calls, QStringList{"opened 1"});
  EXPECT_EQ(w->session().state(), NoteState::Unchanged);

  // Opening again only brings it forward; the note is not read again.
  writeFile(notes, "changed on disk");
  EXPECT_EQ(n.open(qvtest::tempPath("m/other.txt")), w);
  EXPECT_EQ(w->noteEditor->toPlainText(), "first line\n\nthird");

  // Typing marks it modified; Esc asks; Cancel keeps it open with the text.
  w->noteEditor->setFocus();
  w->noteEditor->moveCursor(QTextCursor::End);
  keyClick(w->noteEditor, Qt::Key_Exclam, Qt::NoModifier, "!");
  EXPECT_EQ(w->session().state(), NoteState::Modified);
  n.host.boxes.answers = {MsgResult::Cancel};
  keyClick(w->noteEditor, Qt::Key_Escape);
  EXPECT_TRUE(n.slot.window());
  EXPECT_TRUE(w->isVisible());
  // F1 opens the notepad's help topic.
  keyClick(w->noteEditor, Qt::Key_F1);
  EXPECT_TRUE(n.host.calls.contains("help 105"));
  // The Show Tooltips item switches every window's tooltips.
  w->tooltipsItem->trigger();
  EXPECT_TRUE(n.host.calls.contains("tooltips 0"));

  // The song changes: the notepad stays with its note, and nothing is asked (a question then
  // took the keys typed into the note, and an "n" threw the note away).
  const size_t before = n.host.boxes.shown.size();
  n.slot.songChanging();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(n.slot.window());
  EXPECT_TRUE(w->noteEditor->toPlainText().endsWith("!"));
  EXPECT_EQ(n.host.boxes.shown.size(), before);
  // The program ends: asked; Cancel stops the end.
  n.host.boxes.answers = {MsgResult::Cancel};
  EXPECT_FALSE(n.slot.programEnding());
  // Saved at last, the notepad closes when the song changes, without a question.
  n.host.answerFile(notes);
  w->saveItemClicked();
  EXPECT_EQ(bytesOf(notes), QString("first line\r\n\r\nthird!\r\n").toUtf8());
  const size_t asked = n.host.boxes.shown.size();
  n.slot.songChanging();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(n.slot.window());
  EXPECT_EQ(n.host.boxes.shown.size(), asked);
  EXPECT_EQ(n.host.calls.back(), "opened 0");
  EXPECT_TRUE(n.slot.programEnding());
}

TEST(NotepadWindow, ImportAndPrint) {
  Notepad n;
  n.host.path = QString::fromUtf8("/music/Perché.mid");
  NotepadWindow* w = n.open(qvtest::tempPath("m/none.txt"));
  EXPECT_TRUE(w->noteEditor->toPlainText().isEmpty());
  n.host.answerFile(writeFile(qvtest::tempPath("import.txt"), "Accordi: La\xe9 Re\nRit. x2"));
  w->importItemClicked();
  EXPECT_EQ(w->noteEditor->toPlainText(), QString::fromUtf8("Accordi: Laé Re\nRit. x2"));
  EXPECT_EQ(w->session().state(), NoteState::Modified);
  w->printItemClicked();
  const QString text = pdfText(n.host.printer.file());
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(text.contains("File :"));
  EXPECT_TRUE(text.contains(QString::fromUtf8("(/music/Perché.mid)")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Accordi: Laé Re")));
  // Closing with the window's close box asks too; No discards.
  n.host.boxes.answers = {MsgResult::No};
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(n.slot.window());
}

TEST(NotepadWindow, SaveSongWindowNeedsATargetName) {
  FakeNotepadHost host;
  NotepadSlot slot(host);
  saveSongNotesButtonClicked(slot, "", nullptr);
  ASSERT_EQ(host.boxes.shown.size(), 1u);
  EXPECT_EQ(host.boxes.shown[0].text,
            "Notes are related to a specific Combo ...\r\n\r\nTYPE A VALID FILE NAME FOR COMBO");
  EXPECT_EQ(host.boxes.shown[0].icon, MsgIcon::Information);
  EXPECT_FALSE(slot.window());
}
