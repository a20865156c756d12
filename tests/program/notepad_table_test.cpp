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
#include "companions/notepad/technote.h"
#include "list_window_table.h"
#include "player/mainwindow/techplay.h"
#include "player/transport/player_transport.h"
#include "program_run.h"

using companiontest::pdfText;
using qvtable::key;
using qvtable::Row;
using qvtest::writeFile;

namespace {
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A note as its file holds it.
QByteArray stored(const QString& note) { return (note + "\n").toUtf8().replace("\n", "\r\n"); }

// The whole program with a wave file loaded, its notes file beside it.
struct NotepadRun {
  FakeDeviceProgram run;
  FakePrintDialogs* printDialogs = nullptr;
  QString folder = qvtest::tempPath("notepad-table");
  QString media, notes, pdf;
  TechPlay* main = nullptr;
  // As the notepad shows it; the file ends each line, the last included, with CR LF.
  const QString kNote = QString::fromUtf8("Accordi: La Re\n\nRit. × 2");

  NotepadRun() {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    media = folder + "/tone.wav";
    QFile::copy(qvtest::fixture("media/tone.wav"), media);
    notes = folder + "/tone.txt";
    pdf = folder + "/printed.pdf";
    printDialogs = qvtable::Print_To_Pdf(run.tm, pdf);
    run.start({});
    run.playable(media, 30);
    main = run.program->mainWindow();
    run.program->openMediaFile(media, QString(), 0, false);
    main->cmdStop_Click();
  }
  TechNote* w() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run.program->notepad()->window();
  }
  // The notes file written afresh and the notepad opened on it by the main window's button.
  TechNote& open() {
    if (TechNote* n = w()) {
      if (n->session().state() == NoteState::Modified) run.boxes->answers.push_back(MsgResult::No);
      n->fileclose->trigger();
    }
    EXPECT_EQ(w(), nullptr);
    writeFile(notes, stored(kNote));
    main->button("CmdNote")->click();
    EXPECT_NE(w(), nullptr);
    return *w();
  }
  void type(const QString& text) {
    w()->txtNote->setFocus();
    w()->txtNote->moveCursor(QTextCursor::End);
    for (const QChar c : text) key(w(), c.toUpper().unicode(), Qt::NoModifier, QString(c));
  }
  bool closed() { return w() == nullptr; }
  void saveAnswer(const QString& file) { run.dialogs->answers.push_back({true, {file}, 0}); }
};
}  // namespace

TEST(NotepadTable, EveryMenuItemAndKeyReachesItsEffect) {
  NotepadRun p;
  qvtable::SeenModal modal;
  TechNote& first = p.open();
  // The note as it was stored, under the loaded file's title.
  EXPECT_EQ(first.txtNote->toPlainText(), p.kNote);
  EXPECT_EQ(first.LabTitle->text(), "File : " + p.main->label("LabMIDI")->text());
  const QString saved = p.folder + "/saved.txt", imported = p.folder + "/imported.txt";
  auto of = [&p](auto member) { return [&p, member]() -> QObject* { return p.w() ? p.w()->*member : nullptr; }; };
  size_t boxes = 0, opened = 0;

  const std::vector<Row> rows = {
      {"the note: typing changes it, and closing asks first (Cancel keeps it open)", of(&TechNote::txtNote),
       [&] { p.open(); }, [&] { p.type("ok"); },
       [&] {
         EXPECT_EQ(p.w()->txtNote->toPlainText(), p.kNote + "ok");
         EXPECT_EQ(p.w()->session().state(), NoteState::Modified);
         p.run.boxes->answers.push_back(MsgResult::Cancel);
         p.w()->close();
         EXPECT_EQ(p.run.boxes->shown.back().text, "Save modified text ?");
         ASSERT_FALSE(p.closed());
         EXPECT_EQ(p.w()->txtNote->toPlainText(), p.kNote + "ok");
       }},
      {"File > Save As: the note under the chosen name; closing then asks nothing", of(&TechNote::mnuFileSave),
       [&] {
         p.open();
         p.type("x");
         QFile::remove(saved);
         p.saveAnswer(saved);
       },
       [&] { p.w()->mnuFileSave->trigger(); },
       [&] {
         EXPECT_EQ(fileBytes(saved), stored(p.kNote + "x"));
         EXPECT_EQ(p.run.dialogs->shown.back().proposedName, p.notes);
         boxes = p.run.boxes->shown.size();
         p.w()->fileclose->trigger();
         EXPECT_TRUE(p.closed());
         EXPECT_EQ(p.run.boxes->shown.size(), boxes);
       }},
      {"File > Save As where nothing can be written: the error box, and the note kept as changed",
       of(&TechNote::mnuFileSave),
       [&] {
         p.open();
         p.type("w");
         p.saveAnswer("/proc/quavermoor-note.txt");
       },
       [&] { p.w()->mnuFileSave->trigger(); },
       [&] {
         EXPECT_TRUE(p.run.boxes->shown.back().text.startsWith("ERROR saving file"))
             << p.run.boxes->shown.back().text.toStdString();
         EXPECT_EQ(p.w()->session().state(), NoteState::Modified);
         EXPECT_EQ(p.w()->txtNote->toPlainText(), p.kNote + "w");
       }},
      {"File > Save As under a name that cannot be looked up: the Retry/Cancel box; Cancel writes nothing",
       of(&TechNote::mnuFileSave),
       [&] {
         p.open();
         p.type("c");
         p.saveAnswer(p.folder + "/" + QString(300, 'n') + ".txt");
         p.run.boxes->answers.push_back(MsgResult::Cancel);
         boxes = p.run.boxes->shown.size();
       },
       [&] { p.w()->mnuFileSave->trigger(); },
       [&] {
         ASSERT_EQ(p.run.boxes->shown.size(), boxes + 1);
         EXPECT_EQ(p.run.boxes->shown.back().buttons, MsgButtons::RetryCancel);
         EXPECT_TRUE(p.run.boxes->shown.back().text.contains("INCORRECT PATH"));
         EXPECT_EQ(p.w()->session().state(), NoteState::Modified);
         EXPECT_EQ(QDir(p.folder).entryList({"nnn*"}), QStringList());
       }},
      {"File > Import: the chosen text replaces the note", of(&TechNote::fileimport),
       [&] {
         p.open();
         writeFile(imported, "Strofa\r\nFine");
         p.saveAnswer(imported);
       },
       [&] { p.w()->fileimport->trigger(); },
       [&] {
         EXPECT_EQ(p.w()->txtNote->toPlainText(), "Strofa\nFine");
         EXPECT_EQ(p.w()->session().state(), NoteState::Modified);
         EXPECT_EQ(fileBytes(p.notes), stored(p.kNote));  // not saved yet
       }},
      {"File > Print: the title, the file and the note on the printer", of(&TechNote::mnuFilePrint),
       [&] {
         p.open();
         qvtable::Print_Answered(*p.printDialogs, p.pdf);
       },
       [&] { p.w()->mnuFilePrint->trigger(); },
       [&] {
         const QString text = pdfText(p.pdf);
         EXPECT_TRUE(text.contains("File :")) << text.toStdString();
         EXPECT_TRUE(text.contains("(" + p.media + ")"));
         EXPECT_TRUE(text.contains(QString::fromUtf8("Rit. × 2")));
       }},
      {"File > Exit with the note as stored: it closes without a question", of(&TechNote::fileclose),
       [&] {
         p.open();
         boxes = p.run.boxes->shown.size();
       },
       [&] { p.w()->fileclose->trigger(); },
       [&] {
         EXPECT_TRUE(p.closed());
         EXPECT_EQ(p.run.boxes->shown.size(), boxes);
       }},
      {"File > Exit with the note changed, answered No: it closes, nothing written", of(&TechNote::fileclose),
       [&] {
         p.open();
         p.type("z");
         p.run.boxes->answers.push_back(MsgResult::No);
       },
       [&] { p.w()->fileclose->trigger(); },
       [&] {
         EXPECT_TRUE(p.closed());
         EXPECT_EQ(fileBytes(p.notes), stored(p.kNote));
       }},
      {"Help > Help Topics: the contents", of(&TechNote::HelpTL), [&] { p.open(); }, [&] { p.w()->HelpTL->trigger(); },
       [&] { EXPECT_TRUE(qvtable::helpAt(0)); }},
      {"Help > Show Tooltips: the switch and every window's tooltips", of(&TechNote::Helptool),
       [&] {
         p.open();
         ASSERT_TRUE(p.run.tm.config.TooltipsOn);
         ASSERT_TRUE(p.w()->Helptool->isChecked());
       },
       [&] { p.w()->Helptool->trigger(); },
       [&] {
         EXPECT_FALSE(p.run.tm.config.TooltipsOn);
         EXPECT_FALSE(p.w()->Helptool->isChecked());
         EXPECT_TRUE(p.main->button("cmdPlay")->toolTip().isEmpty());
         p.w()->Helptool->trigger();
         EXPECT_TRUE(p.run.tm.config.TooltipsOn);
         EXPECT_FALSE(p.main->button("cmdPlay")->toolTip().isEmpty());
       }},
      {"Help > Sites > Home Page", of(&TechNote::HelpInternet),
       [&] {
         p.open();
         opened = p.run.opener->opened.size();
       },
       [&] { p.w()->HelpInternet->trigger(); },
       [&] {
         ASSERT_EQ(p.run.opener->opened.size(), opened + 1);
         EXPECT_TRUE(p.run.opener->opened.back().toString().endsWith(p.run.tm.HomeURL));
       }},
      {"Help > Sites > Free Downloads: the downloads page, as from the main window", of(&TechNote::HelpDown),
       [&] {
         p.open();
         opened = p.run.opener->opened.size();
       },
       [&] { p.w()->HelpDown->trigger(); },
       [&] {
         ASSERT_EQ(p.run.opener->opened.size(), opened + 1);
         EXPECT_TRUE(p.run.opener->opened.back().toString().endsWith(p.run.tm.MusicURL));
       }},
      {"Help > About", of(&TechNote::HelpAbout),
       [&] {
         p.open();
         modal.watch();
       },
       [&] { p.w()->HelpAbout->trigger(); }, [&] { EXPECT_EQ(modal.name, "TechCre"); }},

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
         p.w()->txtNote->setFocus();
       },
       [&] { key(p.w(), Qt::Key_I, Qt::AltModifier, "i"); },
       [&] {
         EXPECT_EQ(p.w()->txtNote->toPlainText(), p.kNote);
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
         p.type("k");
       },
       [&] { p.main->button("CmdNote")->click(); },
       [&] {
         ASSERT_FALSE(p.closed());
         EXPECT_EQ(p.w()->txtNote->toPlainText(), p.kNote + "k");
       }},
  };
  qvtable::Expect_Every_Control_Has_A_Row(&first, rows);
  qvtable::Run_Rows(rows);
  // The program's end asks about a changed note too; No lets it end.
  p.open();
  p.type("e");
  p.run.boxes->answers.push_back(MsgResult::No);
  p.main->cmdExit_Click();
  EXPECT_EQ(p.run.end->calls, 1);
}
