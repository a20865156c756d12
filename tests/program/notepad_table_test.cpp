// The notepad in the whole program on fake devices: one row for every menu item and key of the
// window and for its note, each worked as the user does with the notepad opened by the main
// window's notes button on the loaded file's notes, with what the user then sees (a file written,
// the note replaced, a printout, a question, a window, a page or a box shown, a switch changed).
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

#include "companion_window_table.h"
#include "companions/companions_fakes.h"
#include "companions/notepad/notepad_window.h"
#include "list_window_table.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "program_run.h"

using companiontest::pdfText;
using qvtable::key;
using qvtable::Row;
using qvtest::writeFile;

namespace {
// A file that cannot be opened reads as empty bytes. The checks compare the result with stored(),
// which ends in CR LF even for an empty note, so a missing file fails them and cannot pass as a
// match.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A note as its file holds it.
QByteArray stored(const QString& note) { return (note + "\n").toUtf8().replace("\n", "\r\n"); }

// The whole program with a wave file loaded, its notes file beside it.
struct NotepadRun {
  FakeDeviceProgram run;
  // Set in the constructor and not deleted here; the Print row uses it to prepare its answer.
  FakePrintDialogs* printDialogs = nullptr;
  QString folder = qvtest::tempPath("notepad-table");
  QString media, notes, pdf;
  MainWindow* main = nullptr;
  // As the notepad shows it; the file ends each line, the last included, with CR LF.
  const QString kNote = QString::fromUtf8("Accordi: La Re\n\nRit. × 2");

  // The order matters: the folder is emptied before the wave file is copied in, the print dialogs
  // are replaced before start(), and the main window is fetched only after it. No notes file is
  // written here, because open() does that each time.
  NotepadRun() {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    media = folder + "/tone.wav";
    QFile::copy(qvtest::fixture("media/tone.wav"), media);
    notes = folder + "/tone.txt";
    pdf = folder + "/printed.pdf";
    printDialogs = qvtable::printToPdf(run.services, pdf);
    run.start({});
    run.playable(media, 30);
    main = run.program->mainWindow();
    run.program->openMediaFile(media, OpenRequest::ListInRecent, 0, false);
    main->stopButtonClicked();
  }
  // Pending deferred deletions are delivered first, so a window that has just been closed is not
  // taken for an open one. A pointer from an earlier call may be dead after this one, which is why
  // the rows ask for the window again each time.
  NotepadWindow* w() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run.program->notepad()->window();
  }
  // The notes file written afresh and the notepad opened on it by the main window's button.
  NotepadWindow& open() {
    if (NotepadWindow* n = w()) {
      // Only a changed note asks on closing, so No is queued only then; queued without a question
      // to take it, it would be left over for a later one.
      if (n->session().state() == NoteState::Modified) run.boxes->answers.push_back(MsgResult::No);
      n->exitItem->trigger();
    }
    EXPECT_EQ(w(), nullptr);
    // Rewritten before the click, so each opening starts from kNote whatever an earlier row did to
    // the file.
    writeFile(notes, stored(kNote));
    main->button("notepadButton")->click();
    EXPECT_NE(w(), nullptr);
    return *w();
  }
  // Appends at the end of the note, whatever the cursor's place was, so the checks can expect
  // kNote followed by the typed text.
  void type(const QString& text) {
    w()->noteEditor->setFocus();
    w()->noteEditor->moveCursor(QTextCursor::End);
    // The key code comes from the upper-case letter and the text stays as given: 'o' is sent as
    // 0x4F, which is Qt::Key_O, with the text "o". A character without case, such as '!', keeps
    // its own code.
    for (const QChar c : text) key(w(), c.toUpper().unicode(), Qt::NoModifier, QString(c));
  }
  bool closed() { return w() == nullptr; }
  // Queues one accepted file for the next file dialog. The Import row uses it too, to choose the
  // file to read.
  void saveAnswer(const QString& file) { run.dialogs->answers.push_back({true, {file}, 0}); }
};
}  // namespace

// The rows share one program, but each row's setup begins with open(), which closes the window
// left by the row before and restores the notes file. Settings are not restored by it, so a row
// that changes one has to put it back itself.
TEST(NotepadTable, EveryMenuItemAndKeyReachesItsEffect) {
  NotepadRun p;
  qvtable::SeenModal modal;
  NotepadWindow& first = p.open();
  // The note as it was stored, under the loaded file's title.
  EXPECT_EQ(first.noteEditor->toPlainText(), p.kNote);
  EXPECT_EQ(first.noteTitleLabel->text(), "File : " + p.main->label("songTitleLabel")->text());
  const QString saved = p.folder + "/saved.txt", imported = p.folder + "/imported.txt";
  // Turns a pointer to a member of the window into a function that looks the member up at each
  // call, because every row works on a newly opened window. It gives null while no notepad is
  // open.
  auto of = [&p](auto member) { return [&p, member]() -> QObject* { return p.w() ? p.w()->*member : nullptr; }; };
  // Counts noted before an action and compared after it. The rows share them, so a row must set
  // its count itself before reading it.
  size_t boxes = 0, opened = 0;

  // A row holds its caption, the control it covers (nullptr for keys and other ways in), the
  // setup, the user's action and the check of what followed.
  const std::vector<Row> rows = {
      {"the note: typing changes it, and closing asks first (Cancel keeps it open)", of(&NotepadWindow::noteEditor),
       [&] { p.open(); }, [&] { p.type("ok"); },
       [&] {
         EXPECT_EQ(p.w()->noteEditor->toPlainText(), p.kNote + "ok");
         EXPECT_EQ(p.w()->session().state(), NoteState::Modified);
         p.run.boxes->answers.push_back(MsgResult::Cancel);
         p.w()->close();
         EXPECT_EQ(p.run.boxes->shown.back().text, "Save modified text ?");
         ASSERT_FALSE(p.closed());
         EXPECT_EQ(p.w()->noteEditor->toPlainText(), p.kNote + "ok");
       }},
      {"File > Save As: the note under the chosen name; closing then asks nothing", of(&NotepadWindow::saveItem),
       [&] {
         p.open();
         p.type("x");
         // A file left from before could otherwise pass for the one this row saves.
         QFile::remove(saved);
         p.saveAnswer(saved);
       },
       [&] { p.w()->saveItem->trigger(); },
       [&] {
         EXPECT_EQ(fileBytes(saved), stored(p.kNote + "x"));
         // The dialog proposes the loaded file's own notes file, although the answer then picks
         // another name.
         EXPECT_EQ(p.run.dialogs->shown.back().proposedName, p.notes);
         // Counted after the save and with no answer queued: an equal count after Exit shows that
         // saving under another name also clears the changed state.
         boxes = p.run.boxes->shown.size();
         p.w()->exitItem->trigger();
         EXPECT_TRUE(p.closed());
         EXPECT_EQ(p.run.boxes->shown.size(), boxes);
       }},
      {"File > Save As where nothing can be written: the error box, and the note kept as changed",
       of(&NotepadWindow::saveItem),
       [&] {
         p.open();
         p.type("w");
         // /proc takes no new files, not even from root, so the write fails whoever runs the test.
         p.saveAnswer("/proc/quavermoor-note.txt");
       },
       [&] { p.w()->saveItem->trigger(); },
       [&] {
         EXPECT_TRUE(p.run.boxes->shown.back().text.startsWith("ERROR saving file"))
             << p.run.boxes->shown.back().text.toStdString();
         EXPECT_EQ(p.w()->session().state(), NoteState::Modified);
         EXPECT_EQ(p.w()->noteEditor->toPlainText(), p.kNote + "w");
       }},
      {"File > Save As under a name that cannot be looked up: the Retry/Cancel box; Cancel writes nothing",
       of(&NotepadWindow::saveItem),
       [&] {
         p.open();
         p.type("c");
         // The name has 304 characters, 300 of them 'n' and 4 for ".txt", beyond the 255 bytes
         // that the usual Linux file systems allow, so even looking it up fails.
         p.saveAnswer(p.folder + "/" + QString(300, 'n') + ".txt");
         p.run.boxes->answers.push_back(MsgResult::Cancel);
         boxes = p.run.boxes->shown.size();
       },
       [&] { p.w()->saveItem->trigger(); },
       [&] {
         ASSERT_EQ(p.run.boxes->shown.size(), boxes + 1);
         EXPECT_EQ(p.run.boxes->shown.back().buttons, MsgButtons::RetryCancel);
         EXPECT_TRUE(p.run.boxes->shown.back().text.contains("INCORRECT PATH"));
         EXPECT_EQ(p.w()->session().state(), NoteState::Modified);
         // The pattern would also find a file made under a shortened form of the name.
         EXPECT_EQ(QDir(p.folder).entryList({"nnn*"}), QStringList());
       }},
      {"File > Import: the chosen text replaces the note", of(&NotepadWindow::importItem),
       [&] {
         p.open();
         // CR LF between the lines and none at the end: the editor must show plain line feeds and
         // add no line.
         writeFile(imported, "Strofa\r\nFine");
         p.saveAnswer(imported);
       },
       [&] { p.w()->importItem->trigger(); },
       [&] {
         EXPECT_EQ(p.w()->noteEditor->toPlainText(), "Strofa\nFine");
         EXPECT_EQ(p.w()->session().state(), NoteState::Modified);
         EXPECT_EQ(fileBytes(p.notes), stored(p.kNote));  // not saved yet
       }},
      {"File > Print: the title, the file and the note on the printer", of(&NotepadWindow::printItem),
       [&] {
         p.open();
         qvtable::printAnswered(*p.printDialogs, p.pdf);
       },
       [&] { p.w()->printItem->trigger(); },
       [&] {
         const QString text = pdfText(p.pdf);
         EXPECT_TRUE(text.contains("File :")) << text.toStdString();
         EXPECT_TRUE(text.contains("(" + p.media + ")")) << text.toStdString() << "\nthe file: " << p.media.toStdString();
         EXPECT_TRUE(text.contains(QString::fromUtf8("Rit. × 2"))) << text.toStdString();
       }},
      {"File > Exit with the note as stored: it closes without a question", of(&NotepadWindow::exitItem),
       [&] {
         p.open();
         boxes = p.run.boxes->shown.size();
       },
       [&] { p.w()->exitItem->trigger(); },
       [&] {
         EXPECT_TRUE(p.closed());
         EXPECT_EQ(p.run.boxes->shown.size(), boxes);
       }},
      {"File > Exit with the note changed, answered No: it closes, nothing written", of(&NotepadWindow::exitItem),
       [&] {
         p.open();
         p.type("z");
         p.run.boxes->answers.push_back(MsgResult::No);
       },
       [&] { p.w()->exitItem->trigger(); },
       [&] {
         EXPECT_TRUE(p.closed());
         EXPECT_EQ(fileBytes(p.notes), stored(p.kNote));
       }},
      {"File > Exit with the note changed, answered Yes, where the folder takes no file: the refusal names the "
       "folder and why, and the note stays open as changed",
       of(&NotepadWindow::exitItem),
       [&] {
         p.open();
         p.type("r");
         // Exit needs two answers here: Yes to the question whether to save, then a file name for
         // the dialog that follows.
         p.run.boxes->answers.push_back(MsgResult::Yes);
         p.saveAnswer("/sys/quavermoor-note.txt");   // no file can be made there, not even by root
         boxes = p.run.boxes->shown.size();
       },
       [&] { p.w()->exitItem->trigger(); },
       [&] {
         // Two boxes: the question whether to save, then the refusal, which is therefore the last
         // one shown.
         ASSERT_EQ(p.run.boxes->shown.size(), boxes + 2);
         const QString refusal = p.run.boxes->shown.back().text;
         EXPECT_TRUE(refusal.contains("No file can be written in this folder:\r\n\r\n/sys\r\n\r\n"
                                      "The folder is read-only, or you are not allowed to write in it."))
             << refusal.toStdString();
         EXPECT_EQ(p.run.boxes->shown.back().icon, MsgIcon::Critical);
         ASSERT_FALSE(p.closed());
         EXPECT_EQ(p.w()->session().state(), NoteState::Modified);
         EXPECT_EQ(p.w()->noteEditor->toPlainText(), p.kNote + "r");
       }},
      {"Help > Help Topics: the contents", of(&NotepadWindow::helpTopicsItem), [&] { p.open(); },
       [&] { p.w()->helpTopicsItem->trigger(); }, [&] { EXPECT_TRUE(qvtable::helpAt(0)); }},
      {"Help > Show Tooltips: the switch and every window's tooltips", of(&NotepadWindow::tooltipsItem),
       [&] {
         p.open();
         // The action flips the switch, so the checks below hold only if it starts on.
         ASSERT_TRUE(p.run.services.settings().tooltipsOn);
         ASSERT_TRUE(p.w()->tooltipsItem->isChecked());
       },
       [&] { p.w()->tooltipsItem->trigger(); },
       [&] {
         EXPECT_FALSE(p.run.services.settings().tooltipsOn);
         EXPECT_FALSE(p.w()->tooltipsItem->isChecked());
         // A button of the main window shows that the switch reaches beyond the notepad.
         EXPECT_TRUE(p.main->button("playButton")->toolTip().isEmpty());
         // The second trigger puts the setting back for the rows that follow.
         p.w()->tooltipsItem->trigger();
         EXPECT_TRUE(p.run.services.settings().tooltipsOn);
         EXPECT_FALSE(p.main->button("playButton")->toolTip().isEmpty());
       }},
      {"Help > Sites > Home Page", of(&NotepadWindow::homePageItem),
       [&] {
         p.open();
         opened = p.run.opener->opened.size();
       },
       [&] { p.w()->homePageItem->trigger(); },
       [&] {
         ASSERT_EQ(p.run.opener->opened.size(), opened + 1);
         // Only the end of the address is compared, so whatever stands before the configured part
         // is left open.
         EXPECT_TRUE(p.run.opener->opened.back().toString().endsWith(p.run.services.paths().homeURL));
       }},
      {"Help > Sites > Free Downloads: the downloads page, as from the main window", of(&NotepadWindow::downloadsItem),
       [&] {
         p.open();
         opened = p.run.opener->opened.size();
       },
       [&] { p.w()->downloadsItem->trigger(); },
       [&] {
         ASSERT_EQ(p.run.opener->opened.size(), opened + 1);
         EXPECT_TRUE(p.run.opener->opened.back().toString().endsWith(p.run.services.paths().musicURL));
       }},
      {"Help > About", of(&NotepadWindow::aboutItem),
       [&] {
         p.open();
         // The watch starts before the trigger, so that it is in place when the box comes up.
         modal.watch();
       },
       [&] { p.w()->aboutItem->trigger(); }, [&] { EXPECT_EQ(modal.name, "AboutBox"); }},

      // --- keys ---
      {"Esc: it closes", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_Escape); },
       [&] { EXPECT_TRUE(p.closed()); }},
      {"Alt+F4: it closes", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_F4, Qt::AltModifier); },
       [&] { EXPECT_TRUE(p.closed()); }},
      {"F1: the notepad's help", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_F1); },
       [&] { EXPECT_TRUE(qvtable::helpAt(105)); }},
      {"Alt with a letter (Alt+I) types nothing into the note", nullptr,
       [&] {
         p.open();
         // With the focus in the editor, a letter that got past the Alt check would land in the
         // note and be seen.
         p.w()->noteEditor->setFocus();
       },
       [&] { key(p.w(), Qt::Key_I, Qt::AltModifier, "i"); },
       [&] {
         EXPECT_EQ(p.w()->noteEditor->toPlainText(), p.kNote);
         EXPECT_EQ(p.w()->session().state(), NoteState::Unchanged);
       }},
      {"the window's close box with the note changed, answered No: it closes", nullptr,
       [&] {
         p.open();
         p.type("q");
         p.run.boxes->answers.push_back(MsgResult::No);
       },
       [&] { p.w()->close(); }, [&] { EXPECT_TRUE(p.closed()); }},
      {"the main window's notes button while it is open: the same note comes forward", nullptr,
       [&] {
         p.open();
         // The unsaved letter is the marker: a note read again from its file would lack it.
         p.type("k");
       },
       [&] { p.main->button("notepadButton")->click(); },
       [&] {
         ASSERT_FALSE(p.closed());
         EXPECT_EQ(p.w()->noteEditor->toPlainText(), p.kNote + "k");
       }},
  };
  // Must come before runRows(), because the first row's open() closes the window that `first`
  // refers to.
  qvtable::expectEveryControlHasARow(&first, rows);
  qvtable::runRows(rows);
  // The program's end asks about a changed note too; No lets it end.
  p.open();
  p.type("e");
  p.run.boxes->answers.push_back(MsgResult::No);
  p.main->closeButtonClicked();
  EXPECT_EQ(p.run.end->calls, 1);
}

// Another file opens beneath the notepad while its note has unsaved changes: nothing is asked (a
// question then took the keys typed into the note), and the note stays the one of the file it was
// written for, kept open with its title and, printed, its file; closed by the user, it asks, and
// Yes saves it into its own notes file. Nothing reaches the new file's notes.
TEST(NotepadTable, TheNoteStaysWithItsFileWhenAnotherOpensBeneathIt) {
  for (const MsgResult answer : {MsgResult::Cancel, MsgResult::Yes}) {
    SCOPED_TRACE(int(answer));
    NotepadRun p;
    // Copied after the constructor has run, since that empties the folder.
    const QString other = qvtable::copyTone(p.folder + "/other.wav");
    const QString otherNotes = p.folder + "/other.txt";
    p.run.playable(other, 30);
    NotepadWindow& pad = p.open();
    const QString title = pad.noteTitleLabel->text();
    p.type("!");
    const size_t asked = p.run.boxes->shown.size();
    p.run.program->openMediaFile(other, OpenRequest::ListInRecent, 0, false);
    // Waits until the other file is really the current one; checked earlier, an unchanged title
    // and note would prove nothing.
    ASSERT_TRUE(qvtable::settle([&] { return p.run.program->transport()->currentFile() == other; }));
    EXPECT_EQ(p.run.boxes->shown.size(), asked);
    ASSERT_FALSE(p.closed());
    EXPECT_EQ(p.w()->noteTitleLabel->text(), title);
    EXPECT_EQ(p.w()->session().state(), NoteState::Modified);
    // Printed, the note names the file it belongs to.
    EXPECT_TRUE(p.w()->session().printText().contains("tone.wav"));
    EXPECT_FALSE(p.w()->session().printText().contains("other.wav"));
    // Replaces the whole queue, so this answer is the one the next question gets.
    p.run.boxes->answers = {answer};
    // Only Yes leads on to a file dialog, so only then is a file name queued.
    if (answer == MsgResult::Yes) p.saveAnswer(p.notes);
    p.w()->exitItem->trigger();
    ASSERT_EQ(p.run.boxes->shown.size(), asked + 1);
    EXPECT_TRUE(p.run.boxes->shown.back().text.contains("Save"));
    EXPECT_FALSE(QFile::exists(otherNotes));
    if (answer == MsgResult::Yes) {
      EXPECT_TRUE(p.closed());
      EXPECT_EQ(fileBytes(p.notes), stored(p.kNote + "!"));
      ASSERT_FALSE(p.run.dialogs->shown.empty());
      // The proposal is still the first file's notes, though the other file is the loaded one by
      // now.
      EXPECT_EQ(p.run.dialogs->shown.back().proposedName, p.notes);
    } else {
      ASSERT_FALSE(p.closed());
      // Cancel left the changed note open, so the program's end asks once more and needs an
      // answer.
      p.run.boxes->answers = {MsgResult::No};
    }
    p.main->closeButtonClicked();
    // Checked again because ending the program is the last moment at which the note could be
    // written to the wrong file.
    EXPECT_FALSE(QFile::exists(otherNotes));
  }
}
