// The notepad with one of its boxes or dialogs up while the song beneath it changes, in the whole
// program on fake devices: the notepad of song A open (from the main window's notes button) while
// a list of A and B plays A, something typed in it, then a box of its own (the question before it
// closes, the Save As, Import and Print dialogs, the Retry and error boxes of Save As, the offer of
// a note kept from an earlier end) left up while A ends and B starts, and answered afterwards.
// The notepad stands while its box is up, nothing else is asked over it, the answer does what it
// said, and the notepad then follows the change of song: it closes with a note as saved, and
// stays open with a note that still has changes, asking nothing.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "companions/notepad/note_recovery.h"
#include "companions/notepad/notepad_window.h"
#include "companions/notepad/notes_file.h"
#include "platform/settings_store.h"
#include "song_changes.h"
#include "support/smf_builder.h"

using qvtable::key;

namespace {
QByteArray noteSong(int note) {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Tune").program(0, 1, 40);
  for (int i = 0; i < 4; ++i) t.on(0, 1, note + i).off(96, 1, note + i);
  t.end();
  return qvtest::song(1, 96, {t});
}

QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct NoteOverlap {
  // Each row starts from no notes: a note written by a row before would be read as this one's.
  QString root = [] {
    const QString r = qvtest::tempPath("notepad-overlap");
    QDir(r).removeRecursively();
    return r;
  }();
  QString a = qvtest::writeFile(root + "/a.mid", noteSong(60));
  QString b = qvtest::writeFile(root + "/b.mid", noteSong(72));
  QString notesOfA = root + "/a.txt";
  SongChangeRun p;
  bool stood = false;

  // `settingsFile`: the settings kept in that file, as a user's are (a note kept from an earlier
  // end lives beside it); otherwise in memory.
  explicit NoteOverlap(bool settingsFile = false)
      : p({a, b}, 2, [this, settingsFile](Services& s) {
          if (!settingsFile) return;
          s.setSettingsStore(std::make_unique<IniSettingsStore>(root + "/settings/Quavermoor.conf"));
          s.saveSetting("UserDef", "Language", "EN");
          s.saveSetting("Linked", "MID", "-1");
          s.saveSetting("UserDef", "ShowTips", "0");
        }) {}

  NotepadWindow* w() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return p.run.program->notepad()->window();
  }
  // The list of A and B playing A, the notepad of A open with "typed" added to its note.
  void typedWhileTheListPlays() {
    p.load(SongChange::PlaylistMovesOn, a, b);
    p.main().button("notepadButton")->click();
    ASSERT_NE(w(), nullptr);
    w()->noteEditor->setFocus();
    for (const char* c : {"t", "y", "p", "e", "d"}) key(w(), Qt::Key_A + (*c - 'a'), {}, c);
    ASSERT_EQ(w()->session().state(), NoteState::Modified);
  }
  // Inside a box: A ends and B starts; the notepad is still there, and nothing else was asked
  // over its box meanwhile.
  void movesOn() {
    const size_t boxes = p.run.boxes->shown.size();
    EXPECT_TRUE(qvtest::waitUntil([&] { return p.loaded(b); }));
    qvtest::spin(50);
    stood = w() != nullptr;
    EXPECT_EQ(p.run.boxes->shown.size(), boxes) << "a box over the notepad's own: " << p.run.boxes->shown.back().text.toStdString();
  }
  size_t questions() {
    size_t n = 0;
    for (const MsgBoxRequest& r : p.run.boxes->shown) n += r.text == "Save modified text ?";
    return n;
  }
  void closedAfterItsBox() {
    EXPECT_TRUE(stood) << "the notepad was destroyed beneath its box";
    EXPECT_TRUE(qvtest::waitUntil([&] { return w() == nullptr; }));
  }
  // Still open after its box, holding `note` with its changes, and asked nothing more.
  void stillOpenWith(const QString& note) {
    EXPECT_TRUE(stood) << "the notepad was destroyed beneath its box";
    qvtest::spin(50);
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(w()->noteEditor->toPlainText(), note);
    EXPECT_EQ(w()->session().state(), NoteState::Modified);
  }
};
}  // namespace

TEST(NotepadOverlapTable, ABoxOfTheNotepadLeftUpWhileTheSongChangesNoLongerHasTheNotepadDestroyedBeneathIt) {
  struct Case {
    const char* what;
    std::function<void(NoteOverlap&)> bringUp;  // scripts the box (its answer after `movesOn`) and opens it
    std::function<void(NoteOverlap&)> check;
  };
  const std::vector<Case> cases = {
      {"Esc, Save modified text ? up, answered No: closed after that one question, nothing written",
       [](NoteOverlap& n) {
         n.p.run.boxes->answerAfter = [&n] { n.movesOn(); };
         n.p.run.boxes->answers.push_back(MsgResult::No);
         key(n.w(), Qt::Key_Escape);
       },
       [](NoteOverlap& n) {
         n.closedAfterItsBox();
         EXPECT_EQ(n.questions(), 1u);
         EXPECT_FALSE(QFile::exists(n.notesOfA));
       }},
      {"Esc, Save modified text ? up, answered Cancel: it stays with its note, asked nothing more",
       [](NoteOverlap& n) {
         n.p.run.boxes->answerAfter = [&n] { n.movesOn(); };
         n.p.run.boxes->answers = {MsgResult::Cancel, MsgResult::No};
         key(n.w(), Qt::Key_Escape);
       },
       [](NoteOverlap& n) {
         n.stillOpenWith("typed");
         EXPECT_EQ(n.questions(), 1u);
       }},
      // The steps that ended in "double free or corruption (out)": the notepad, destroyed inside
      // the loop of its question or of the Save As dialog that followed Yes, took that box (made on
      // the stack, with the notepad as its parent) with it.
      {"Esc, Save modified text ? up, answered Yes, a name in Save As: the note written, then closed",
       [](NoteOverlap& n) {
         n.p.run.boxes->answerAfter = [&n] { n.movesOn(); };
         n.p.run.boxes->answers.push_back(MsgResult::Yes);
         n.p.run.dialogs->answers.push_back({true, {n.notesOfA}, 0});
         key(n.w(), Qt::Key_Escape);
       },
       [](NoteOverlap& n) {
         n.closedAfterItsBox();
         EXPECT_EQ(contentOf(n.notesOfA), notesFileBytes("typed"));
         EXPECT_EQ(n.questions(), 1u);
       }},
      {"Esc, Yes, the Save As that follows up, a name chosen: the note written, then closed",
       [](NoteOverlap& n) {
         n.p.run.boxes->answers.push_back(MsgResult::Yes);
         n.p.run.dialogs->answerAfter = [&n] { n.movesOn(); };
         n.p.run.dialogs->answers.push_back({true, {n.notesOfA}, 0});
         key(n.w(), Qt::Key_Escape);
       },
       [](NoteOverlap& n) {
         n.closedAfterItsBox();
         EXPECT_EQ(contentOf(n.notesOfA), notesFileBytes("typed"));
         EXPECT_EQ(n.questions(), 1u);
       }},
      {"File > Save As up, a name chosen: the note written there, then closed without a question",
       [](NoteOverlap& n) {
         n.p.run.dialogs->answerAfter = [&n] { n.movesOn(); };
         n.p.run.dialogs->answers.push_back({true, {n.root + "/kept.txt"}, 0});
         n.w()->saveItem->trigger();
       },
       [](NoteOverlap& n) {
         n.closedAfterItsBox();
         EXPECT_EQ(contentOf(n.root + "/kept.txt"), notesFileBytes("typed"));
         EXPECT_EQ(n.questions(), 0u);
       }},
      {"File > Save As up, cancelled: it stays with its note",
       [](NoteOverlap& n) {
         n.p.run.dialogs->answerAfter = [&n] { n.movesOn(); };
         n.w()->saveItem->trigger();
       },
       [](NoteOverlap& n) {
         n.stillOpenWith("typed");
         EXPECT_EQ(n.questions(), 0u);
       }},
      {"File > Save As's Retry box up (a name that cannot be looked up), Cancel: it stays with its note",
       [](NoteOverlap& n) {
         n.p.run.dialogs->answers.push_back({true, {n.root + "/" + QString(300, 'n') + ".txt"}, 0});
         n.p.run.boxes->answerAfter = [&n] { n.movesOn(); };
         n.p.run.boxes->answers = {MsgResult::Cancel};
         n.w()->saveItem->trigger();
       },
       [](NoteOverlap& n) {
         EXPECT_EQ(n.p.run.boxes->shown.front().buttons, MsgButtons::RetryCancel);
         n.stillOpenWith("typed");
         EXPECT_EQ(n.questions(), 0u);
       }},
      {"File > Save As's error box up (a folder that takes no file), OK: it stays with its note",
       [](NoteOverlap& n) {
         n.p.run.dialogs->answers.push_back({true, {"/proc/quavermoor-note.txt"}, 0});
         n.p.run.boxes->answerAfter = [&n] { n.movesOn(); };
         n.p.run.boxes->answers = {MsgResult::Ok};
         n.w()->saveItem->trigger();
       },
       [](NoteOverlap& n) {
         EXPECT_TRUE(n.p.run.boxes->shown.front().text.startsWith("ERROR saving file"));
         n.stillOpenWith("typed");
         EXPECT_EQ(n.questions(), 0u);
       }},
      {"File > Import up, a file chosen: the note replaced, and it stays with it",
       [](NoteOverlap& n) {
         qvtest::writeFile(n.root + "/in.txt", "imported");
         n.p.run.dialogs->answerAfter = [&n] { n.movesOn(); };
         n.p.run.dialogs->answers.push_back({true, {n.root + "/in.txt"}, 0});
         n.w()->importItem->trigger();
       },
       [](NoteOverlap& n) {
         n.stillOpenWith("imported");
         EXPECT_EQ(n.questions(), 0u);
       }},
      {"File > Print up, cancelled: it stays with its note",
       [](NoteOverlap& n) {
         auto* print = qvtest::installFake<FakePrintDialogs>(n.p.run.services, &Services::setPrintDialogs);
         print->answerAfter = [&n] { n.movesOn(); };
         n.w()->printItem->trigger();
       },
       [](NoteOverlap& n) {
         n.stillOpenWith("typed");
         EXPECT_EQ(n.questions(), 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoteOverlap n;
    n.typedWhileTheListPlays();
    if (::testing::Test::HasFatalFailure()) return;
    n.p.run.boxes->shown.clear();
    c.bringUp(n);
    c.check(n);
    n.p.main().closeButtonClicked();
  }
}

// The offer of a note kept from an earlier end comes up as the notepad opens; left up while the
// song changes and answered No, the notepad closes without a question and the kept copy goes.
TEST(NotepadOverlapTable, TheOfferOfAKeptNoteLeftUpWhileTheSongChangesIsAnsweredFirst) {
  NoteOverlap n(true);
  n.p.load(SongChange::PlaylistMovesOn, n.a, n.b);
  ASSERT_TRUE(keepUnsavedNote(n.p.run.program->notepad()->host().unsavedNotesFolder(), n.notesOfA, "kept"));
  n.p.run.boxes->answerAfter = [&n] { n.movesOn(); };
  n.p.run.boxes->answers.push_back(MsgResult::No);
  n.p.main().button("notepadButton")->click();
  EXPECT_TRUE(qvtest::waitUntil([&] { return !n.p.run.boxes->shown.empty() && n.w() == nullptr; }));
  EXPECT_TRUE(n.stood) << "the notepad was destroyed beneath its box";
  EXPECT_EQ(n.questions(), 0u);
  EXPECT_FALSE(keptUnsavedNote(n.p.run.program->notepad()->host().unsavedNotesFolder(), n.notesOfA));
  n.p.main().closeButtonClicked();
}

// Typing in the notepad while the list moves on: the question that came at the change of song
// took the focus, and the next letter typed answered it (an "n" threw the note away). Nothing is
// asked now: every letter lands in the note, which stays the note of its song until the user
// closes it, and that close asks.
TEST(NotepadOverlapTable, TypingWhileTheSongChangesHasNoQuestionTakeTheKeysAndLosesNothing) {
  NoteOverlap n;
  n.typedWhileTheListPlays();
  ASSERT_NE(n.w(), nullptr);
  const QString title = n.w()->noteTitleLabel->text();
  n.p.run.boxes->shown.clear();
  n.p.run.boxes->answers = {MsgResult::No};  // what a typed "n" answered
  ASSERT_TRUE(qvtest::waitUntil([&] { return n.p.loaded(n.b); }));
  ASSERT_NE(n.w(), nullptr);
  n.w()->noteEditor->setFocus();
  for (const char* c : {"n", "o", "w"}) key(n.w(), Qt::Key_A + (*c - 'a'), {}, c);
  ASSERT_NE(n.w(), nullptr);
  EXPECT_EQ(n.w()->noteEditor->toPlainText(), "typednow");
  EXPECT_TRUE(n.p.run.boxes->shown.empty()) << n.p.run.boxes->shown.front().text.toStdString();
  EXPECT_EQ(n.w()->noteTitleLabel->text(), title);

  n.p.run.boxes->answers = {MsgResult::Yes};
  n.p.run.dialogs->answers.push_back({true, {n.notesOfA}, 0});
  n.w()->exitItem->trigger();
  EXPECT_EQ(n.questions(), 1u);
  EXPECT_TRUE(qvtest::waitUntil([&] { return n.w() == nullptr; }));
  EXPECT_EQ(contentOf(n.notesOfA), notesFileBytes("typednow"));
  n.p.main().closeButtonClicked();
}
