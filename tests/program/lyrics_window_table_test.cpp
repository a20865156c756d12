// The lyrics and information window in the whole program on fake devices: one row for every
// button, caption part, pop-up item and key of the window, each worked as the user does with a song
// with words loaded on the track panel, with what the user then sees (the window rolled, moved,
// resized, maximised or hidden, a printout, a text size, playback changed, a window or a box
// shown); then the taskbar's restore, which brings back the window only as the user had it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/twips.h"
#include "companion_window_table.h"
#include "companions/companions_fakes.h"
#include "companions/keyboard/keyboard_window.h"
#include "companions/lyrics/lyrics_text_box.h"
#include "companions/lyrics/lyrics_window.h"
#include "engine/track_panel.h"
#include "list_window_table.h"
#include "player/mainwindow/main_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/player_transport.h"
#include "program_run.h"
#include "support/smf_builder.h"
#include "windows/tool_window.h"

using companiontest::pdfText;
using qvtable::key;
using qvtable::mouse;
using qvtable::Row;
using qvtest::writeFile;

using qvtable::copyTone;

namespace {
// A song of half a minute with three words and a copyright line, on channel 1.
QByteArray wordsSong() {
  qvtest::TrackBytes words, notes;
  words.meta(0, 2, "\xa9 2001 Quavermoor");
  for (const char* w : {"Per", "ch\xe9 ", "no"}) words.meta(0, 5, w).on(0, 1, 60).off(24, 1, 60);
  words.end();
  // The long note sets the length: 96 * 60 = 5760 ticks are 60 quarter notes at 96 ticks each, 30
  // seconds at the default tempo of 120 a minute. The song is therefore still running when a row
  // pauses or stops it.
  notes.program(0, 1, 0).on(0, 1, 64).off(96 * 60, 1, 64).end();
  return qvtest::song(1, 96, {words, notes});
}


// The whole program in track mode (the lyrics window then opens with the first song), printing
// to a PDF file through the print dialog.
struct LyricsRun {
  FakeDeviceProgram run;
  FakePrintDialogs* printDialogs = nullptr;
  QString folder = qvtest::tempPath("lyrics-table");
  QString song, wav, pdf;
  MainWindow* main = nullptr;

  explicit LyricsRun(const std::function<void(Services&)>& settings = {}) {
    QDir(folder).removeRecursively();
    song = writeFile(folder + QString::fromUtf8("/Perché.mid"), wordsSong());
    wav = copyTone(folder + "/tone.wav");
    pdf = folder + "/printed.pdf";
    run.services.saveSetting("UserDef", "SWEDIT", "-1");
    // The caller's settings come after the default above, so they can replace it, and before the
    // start, so the program finds them as if an earlier run had stored them.
    if (settings) settings(run.services);
    printDialogs = qvtable::printToPdf(run.services, pdf);
    run.start({});
    run.playable(song, 30);
    run.playable(wav, 30);
    main = run.program->mainWindow();
  }
  PlayerTransport& transport() { return *run.program->transport(); }
  LyricsWindow* w() { return run.program->lyricsWindowOf(); }
  QAbstractButton* lyricsButton() { return main->button("lyricsButton"); }
  // `path` loaded (in track mode a song's words in the window) and stopped.
  void loaded(const QString& path) {
    // A file already current is not loaded again, which keeps the many `open` calls cheap; the
    // stop below is still made, as the row before may have left it playing or paused.
    if (transport().currentFile() != path) {
      run.program->openMediaFile(path, OpenRequest::ListInRecent, 0, false);
      // The load ends through queued events. The window must exist and its text must have finished
      // arriving; for the test song in track mode its own words must be there too, as the text of
      // the file before could otherwise pass for it. For other paths the first two conditions are
      // enough.
      ASSERT_TRUE(qvtable::settle([&] {
        return w() && !w()->lyricsView->arriving() &&
               (path != song || !main->trackModeOn || w()->content().lyricText().contains(QString::fromUtf8("Perché")));
      }));
    }
    main->stopButtonClicked();
  }
  // The song loaded and stopped, the window shown at its normal size.
  LyricsWindow& open(const QString& path = {}) {
    loaded(path.isEmpty() ? song : path);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this method returns a
    // reference.
    EXPECT_NE(w(), nullptr);
    // Each step undoes one state an earlier row may have left: maximised, hidden, rolled up. The
    // clicks are guarded because the roll button works both ways, so a click on an unrolled window
    // would roll it up.
    if (w()->maximisedState()) w()->normalTextButton->click();
    if (!w()->shownByUser()) lyricsButton()->click();
    if (w()->rolledUp()) w()->frame->rollButton()->click();
    EXPECT_TRUE(w()->isVisible());
    return *w();
  }
  void playing() {
    open();
    main->playButtonClicked();
    ASSERT_TRUE(transport().clockRunning());
  }
  void hidden() {
    // The window, the main window's flag and the latch of its button have to agree; the button
    // stays enabled so that the user can bring the window back.
    EXPECT_FALSE(w()->isVisible());
    EXPECT_FALSE(main->lyricsWindowShown);
    EXPECT_FALSE(lyricsButton()->isChecked());
    EXPECT_TRUE(lyricsButton()->isEnabled());
  }
  // A caption part dragged by `by` pixels with the left button.
  void drag(QWidget* part, QPoint by) {
    // Only a press and a release are sent, with no move between them. The local and the global
    // position shift by the same amount, which is right as long as the part has not moved before
    // the release.
    const QPoint from = part->rect().center();
    const QPointF g = part->mapToGlobal(QPointF(from));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(part, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from + by), g + QPointF(by), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(part, &release);
  }
  // The main window's minimise button, then the taskbar entry restored.
  void minimiseAndRestore() {
    // Minimising hides the main window altogether and a separate window stands for it on the
    // taskbar, so the restore is made on that one and the main window's return is waited for.
    main->button("minimiseButton")->click();
    EXPECT_FALSE(main->isVisible());
    QWidget* taskbar = run.program->taskbarWindow();
    ASSERT_NE(taskbar, nullptr);
    taskbar->showNormal();
    qvtable::settle([&] { return main->isVisible(); });
    ASSERT_TRUE(main->isVisible());
  }
};
}  // namespace

TEST(LyricsWindowTable, EveryControlAndKeyReachesItsEffect) {
  LyricsRun p;
  ModalAnswerer answer;
  LyricsWindow& first = p.open();
  ASSERT_EQ(&first, p.w());  // made once, hidden and shown again for the whole run
  LyricsWindow& w = first;
  // These carry a value from a row's prepare step to its check. They live outside the rows because
  // the steps are separate lambdas, and each row sets what it uses before reading it.
  QPoint place;
  QSize size;
  double points = 0;
  bool repeat = false;
  int mixerCalls = 0, dialogsShown = 0, modalsSeen = 0;
  // The member is read when the row asks for it, from the one window the whole table works on; `w`
  // must therefore stay the same object for the run.
  auto of = [&w](auto member) { return [&w, member]() -> QObject* { return w.*member; }; };
  // The sizes are in twips: at 15 to the pixel (96 dpi) this is 433 by 224. `open` sets no size
  // itself, so a row that uses this check belongs before the corner grip's row, which leaves the
  // window larger.
  auto normalSize = [&w] { EXPECT_EQ(w.size(), twips::sizePx(6495, 3360)); };

  const std::vector<Row> rows = {
      // --- the title strip's buttons ---
      {"the roll-up button", [&w] { return w.frame->rollButton(); }, [&] { p.open(); },
       [&] { w.frame->rollButton()->click(); },
       [&] {
         EXPECT_TRUE(w.rolledUp());
         EXPECT_EQ(w.size(), twips::sizePx(1830, 300));
         EXPECT_FALSE(w.copyrightView->isVisible());
         // The same button rolls the window down again, and the normal size has to come back
         // exactly.
         w.frame->rollButton()->click();
         EXPECT_FALSE(w.rolledUp());
         normalSize();
       }},
      {"Maximise, with a song: the window fills the screen, the main window compact at its foot",
       of(&LyricsWindow::maximiseButton), [&] { p.open(); }, [&] { w.maximiseButton->click(); },
       [&] {
         EXPECT_TRUE(w.maximisedState());
         EXPECT_TRUE(w.isMaximized());
         // isVisibleTo asks whether the button itself is hidden, whatever the state of the window
         // around it. One of the two buttons takes the other's place.
         EXPECT_TRUE(w.normalTextButton->isVisibleTo(&w));
         EXPECT_FALSE(w.maximiseButton->isVisibleTo(&w));
         EXPECT_TRUE(p.main->compactMode);
         const QRect screen = p.main->screenTw();
         // Both rectangles are in the main window's own units, so their bottom edges can be
         // compared without conversion.
         EXPECT_EQ(p.main->geometryTw().bottom(), screen.bottom());
       }},
      {"Restore: the window and the main window as they were", of(&LyricsWindow::normalTextButton),
       [&] {
         p.open();
         // Taken before maximising, which moves the main window to the foot of the screen; Restore
         // must bring back this very place.
         place = p.main->pos();
         w.maximiseButton->click();
         ASSERT_TRUE(p.main->compactMode);
       },
       [&] { w.normalTextButton->click(); },
       [&] {
         EXPECT_FALSE(w.maximisedState());
         EXPECT_FALSE(w.isMaximized());
         EXPECT_FALSE(p.main->compactMode);
         EXPECT_EQ(p.main->pos(), place);
         EXPECT_TRUE(w.maximiseButton->isVisibleTo(&w));
       }},
      {"the close button", [&w] { return w.frame->closeButton(); }, [&] { p.open(); },
       [&] { w.frame->closeButton()->click(); }, [&] { p.hidden(); }},

      // --- the bottom row ---
      {"Print: title, path, lyrics and copyright on the printer", of(&LyricsWindow::printButton),
       [&] {
         p.open();
         qvtable::printAnswered(*p.printDialogs, p.pdf);
       },
       [&] { w.printButton->click(); },
       [&] {
         ASSERT_TRUE(QFile::exists(p.pdf));
         const QString text = pdfText(p.pdf);
         EXPECT_TRUE(text.contains("File :")) << text.toStdString();
         EXPECT_TRUE(text.contains("(" + p.song + ")"));
         // The song holds "Per", "ché " and "no" as three events; on paper they have to be joined
         // into words.
         EXPECT_TRUE(text.contains(QString::fromUtf8("Perché no")));
         EXPECT_TRUE(text.contains(QString::fromUtf8("© 2001 Quavermoor")));
         EXPECT_TRUE(p.printDialogs->shown.back().noSelection);
       }},
      {"the larger text button", of(&LyricsWindow::largerTextButton),
       [&] {
         p.open();
         // The size is compared with the one found here and not with a fixed number, so the row
         // does not depend on what others did to it. Both boxes are held to this one value, as
         // they share a text size.
         points = w.lyricsView->font().pointSizeF();
       },
       [&] { w.largerTextButton->click(); },
       [&] {
         EXPECT_EQ(w.lyricsView->font().pointSizeF(), points + 1);
         EXPECT_EQ(w.copyrightView->font().pointSizeF(), points + 1);
       }},
      {"the smaller text button", of(&LyricsWindow::smallerTextButton),
       [&] {
         p.open();
         points = w.lyricsView->font().pointSizeF();
       },
       [&] { w.smallerTextButton->click(); },
       [&] {
         EXPECT_EQ(w.lyricsView->font().pointSizeF(), points - 1);
         EXPECT_EQ(w.copyrightView->font().pointSizeF(), points - 1);
       }},

      // --- the caption strip and the grip ---
      {"a double-click on the title rolls the window up", [&w] { return w.frame->caption(); }, [&] { p.open(); },
       [&] { mouse(w.frame->caption(), w.frame->caption()->rect().center(), Qt::LeftButton, true); },
       [&] {
         EXPECT_TRUE(w.rolledUp());
         // The second double-click shows that the title works both ways, as the roll button does.
         mouse(w.frame->caption(), w.frame->caption()->rect().center(), Qt::LeftButton, true);
         EXPECT_FALSE(w.rolledUp());
       }},
      {"a drag of the title moves the window, which then stays where it was put", [&w] { return w.frame->caption(); },
       [&] {
         p.open();
         place = w.pos();
       },
       [&] { p.drag(w.frame->caption(), QPoint(-30, 20)); },
       [&] {
         EXPECT_EQ(w.pos(), place + QPoint(-30, 20));
         // After a drag the window no longer keeps its place beside the main window, and both
         // windows have to record that.
         EXPECT_TRUE(w.detached());
         EXPECT_TRUE(p.main->lyricsDetached);
       }},
      {"a drag of the icon moves the window", [&w] { return w.frame->icon(); },
       [&] {
         p.open();
         // Read afresh, because the title's row has already moved the window by (-30, 20); with
         // this drag it ends (-50, 30) from where it began.
         place = w.pos();
       },
       [&] { p.drag(w.frame->icon(), QPoint(-20, 10)); }, [&] { EXPECT_EQ(w.pos(), place + QPoint(-20, 10)); }},
      {"a double-click on the icon hides the window", [&w] { return w.frame->icon(); }, [&] { p.open(); },
       [&] { mouse(w.frame->icon(), w.frame->icon()->rect().center(), Qt::LeftButton, true); }, [&] { p.hidden(); }},
      {"Close, from the icon's pop-up menu", [&w] { return w.findChild<QAction*>("closeItem"); },
       [&] {
         p.open();
         mouse(w.frame->icon(), w.frame->icon()->rect().center(), Qt::RightButton);
         EXPECT_TRUE(w.findChild<QMenu*>("windowMenu")->isVisible());
       },
       [&] {
         // The menu was opened without waiting for a choice, so it is hidden by hand before the
         // item runs, as a real click would do.
         w.findChild<QMenu*>("windowMenu")->hide();
         w.findChild<QAction*>("closeItem")->trigger();
       },
       [&] { p.hidden(); }},
      {"the corner grip resizes the window", of(&LyricsWindow::cornerGrip),
       [&] {
         p.open();
         size = w.size();
       },
       [&] { p.drag(w.cornerGrip, QPoint(40, 30)); },
       [&] {
         // The drag must be added pixel for pixel: 40 to the width and 30 to the height.
         EXPECT_EQ(w.size(), size + QSize(40, 30));
         // The boxes follow the new size.
         EXPECT_EQ(w.lyricsView->width(), twips::toPx(twips::fromPx(w.width()) - 190));
         EXPECT_LE(w.copyrightView->geometry().bottom(), w.height());
       }},

      // --- keys ---
      {"Space with the song stopped: it plays", nullptr, [&] { p.open(); }, [&] { key(&w, Qt::Key_Space, {}, " "); },
       [&] { EXPECT_TRUE(p.transport().clockRunning()); }},
      {"Space while the song plays: pause", nullptr, [&] { p.playing(); }, [&] { key(&w, Qt::Key_Space, {}, " "); },
       [&] { EXPECT_TRUE(p.transport().paused()); }},
      {"Esc while the song plays: stop", nullptr, [&] { p.playing(); }, [&] { key(&w, Qt::Key_Escape); },
       [&] {
         EXPECT_FALSE(p.transport().clockRunning());
         // Neither running nor paused is what tells a stop from the pause that Space makes in the
         // row before.
         EXPECT_FALSE(p.transport().paused());
         EXPECT_TRUE(w.isVisible());
       }},
      {"Alt+F4: the window hides", nullptr, [&] { p.open(); }, [&] { key(&w, Qt::Key_F4, Qt::AltModifier); },
       [&] { p.hidden(); }},
      {"Alt+F1: the lyrics window's help", nullptr, [&] { p.open(); }, [&] { key(&w, Qt::Key_F1, Qt::AltModifier); },
       [&] { EXPECT_TRUE(qvtable::helpAt(103)); }},
      {"Alt with a letter: the main window's command (Alt+R, repeat)", nullptr,
       [&] {
         p.open();
         // Alt+R switches repeat over, so the check asks for a change from this state and not for
         // a fixed one.
         repeat = p.transport().repeatOn();
       },
       [&] { key(&w, Qt::Key_R, Qt::AltModifier, "r"); }, [&] { EXPECT_NE(p.transport().repeatOn(), repeat); }},
      {"Shift+Alt with a key: the main window's open dialog", nullptr,
       [&] {
         p.open();
         dialogsShown = int(p.run.dialogs->shown.size());
       },
       [&] { key(&w, Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier); },
       [&] { EXPECT_EQ(int(p.run.dialogs->shown.size()), dialogsShown + 1); }},
      {"the Shift key with Ctrl held: the volume control", nullptr,
       [&] {
         p.open();
         // The volume control may be started or, if it is already running, brought forward. The
         // sum of both counts rises by one in either case, whatever earlier rows did.
         mixerCalls = int(p.run.mixer->starts.size()) + p.run.mixer->activations;
       },
       [&] { key(&w, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier); },
       [&] { EXPECT_EQ(int(p.run.mixer->starts.size()) + p.run.mixer->activations, mixerCalls + 1); }},
      {"F1 with the track panel: the first channel's row", nullptr,
       [&] {
         p.open();
         // The function keys mean different things with and without the track panel: here F1 picks
         // a channel's row, while the next row needs the panel gone.
         ASSERT_TRUE(p.main->trackPanelShown);
       },
       [&] { key(&w, Qt::Key_F1); }, [&] { EXPECT_EQ(p.main->trackPanel()->panel().selectedRow(), 1); }},
      {"F2 without the track panel: the language dialog", nullptr,
       [&] {
         // A wave file takes the track panel away. The next row's `open` finds another file
         // current and so loads the song again.
         p.open(p.wav);
         ASSERT_FALSE(p.main->trackPanelShown);
         modalsSeen = int(answer.seen.size());
       },
       [&] { key(&w, Qt::Key_F2); },
       [&] {
         // ASSERT, since reading the last name from an empty list would be invalid. The count
         // shows that the dialog came from this key.
         ASSERT_GT(answer.seen.size(), modalsSeen);
         EXPECT_EQ(answer.seen.back(), "LanguageDialog");
       }},
      {"Esc with the song stopped: nothing stops, the window stays", nullptr, [&] { p.open(); },
       [&] { key(&w, Qt::Key_Escape); },
       [&] {
         EXPECT_TRUE(w.isVisible());
         EXPECT_EQ(p.transport().currentFile(), p.song);
       }},
      {"a key released in the lyrics, the keyboard shown: the focus to its octave slider", nullptr,
       [&] {
         p.open();
         KeyboardWindow* k = p.run.program->keyboardWindowOf();
         ASSERT_TRUE(k && p.main->keyboardShown);
         // The focus is first put on another slider; if it were already on the octave slider the
         // check would prove nothing.
         k->volumeSlider->setFocus();
         ASSERT_NE(k->focusWidget(), k->octaveSlider);
         // `key` sends to the window's focus widget, so the lyrics need the focus for the release
         // to come from them.
         w.lyricsView->setFocus();
       },
       [&] { key(&w, Qt::Key_Down); },
       [&] {
         EXPECT_EQ(p.run.program->keyboardWindowOf()->focusWidget(), p.run.program->keyboardWindowOf()->octaveSlider);
       }},
      {"Ctrl+C: the selected lyrics to the clipboard", nullptr,
       [&] {
         p.open();
         // Emptied first, so that a text left by something else cannot satisfy the check.
         QApplication::clipboard()->clear();
         w.lyricsView->setFocus();
         w.lyricsView->selectAll();
       },
       [&] { key(&w, Qt::Key_C, Qt::ControlModifier); },
       [&] { EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Perché no")); }},
  };
  // With labels included, parts of the window that are labels taking the mouse need a row too, not
  // only its buttons and menu items.
  qvtable::expectEveryControlHasARow(&first, rows, true);
  qvtable::runRows(rows);

  // The text size the user left is the one the next run starts with.
  p.open();
  // The rows for larger and smaller text cancel each other out, so two more steps make the kept
  // size differ from the one the window started with.
  w.largerTextButton->click();
  w.largerTextButton->click();
  // Read before the close, which ends the program and writes the setting compared below.
  const double kept = w.fontSize();
  p.main->closeButtonClicked();
  EXPECT_EQ(p.run.end->calls, 1);
  EXPECT_EQ(p.run.services.getSetting("FontLirycs", "Size", QString()).toDouble(), kept);
}

// Songs playing in turn with the window shown, the program's windows minimised behind the taskbar
// entry: the next MIDI song shows nothing while they are hidden; the restore brings the window back
// with that song's words.
TEST(LyricsWindowTable, ASongThatComesWhileMinimisedWaitsForTheRestore) {
  LyricsRun p;
  p.open();
  qvtest::TrackBytes words, notes;
  for (const char* w : {"Alto ", "mare"}) words.meta(0, 5, w).on(0, 1, 60).off(24, 1, 60);
  words.end();
  notes.program(0, 1, 0).on(0, 1, 64).off(96 * 60, 1, 64).end();
  // The words differ from the first song's, so finding "Alto" at the end shows that the window was
  // refilled while hidden.
  const QString next = writeFile(p.folder + "/next.mid", qvtest::song(1, 96, {words, notes}));
  p.run.playable(next, 30);
  p.main->button("minimiseButton")->click();
  ASSERT_FALSE(p.w()->isVisible());
  // The song is loaded after the minimise: neither the lyrics window nor the main window may come
  // up on their own because of it.
  p.loaded(next);
  EXPECT_FALSE(p.w()->isVisible());
  EXPECT_FALSE(p.main->isVisible());
  QWidget* taskbar = p.run.program->taskbarWindow();
  taskbar->showNormal();
  ASSERT_TRUE(qvtable::settle([&] { return p.main->isVisible(); }));
  EXPECT_TRUE(p.w()->isVisible());
  EXPECT_TRUE(p.main->lyricsWindowShown);
  EXPECT_TRUE(p.lyricsButton()->isChecked());
  EXPECT_TRUE(p.w()->content().lyricText().contains("Alto")) << p.w()->content().lyricText().toStdString();
  p.main->closeButtonClicked();
}

// The taskbar's restore brings back the lyrics window only when it was on the screen before the
// minimise, and its lyrics buttons say so; a window the stored switch still keeps for the next MIDI
// song, or one the user hid, stays hidden.
TEST(LyricsWindowTable, TheTaskbarsRestoreShowsTheWindowOnlyAsItWas) {
  struct Case {
    const char* name;
    std::function<void(LyricsRun&)> before;  // the run before the minimise
    bool shown;
  };
  const Case cases[] = {
      {"shown with a song", [](LyricsRun& p) { p.open(); }, true},
      {"shown by its button with a wave file", [](LyricsRun& p) { p.open(p.wav); }, true},
      {"switched on, a wave file loaded: it waits for a MIDI song", [](LyricsRun& p) { p.loaded(p.wav); }, false},
      {"hidden by the user",
       [](LyricsRun& p) {
         p.open();
         p.w()->frame->closeButton()->click();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a program of its own, so a window hidden or shown in one cannot colour the
    // next.
    LyricsRun p;
    c.before(p);
    // The window exists even in the cases where it is not on the screen; the restore has to leave
    // it hidden, not find it missing.
    ASSERT_NE(p.w(), nullptr);
    p.minimiseAndRestore();
    EXPECT_EQ(p.w()->isVisible(), c.shown);
    EXPECT_EQ(p.main->lyricsWindowShown, c.shown);
    EXPECT_EQ(p.lyricsButton()->isChecked(), c.shown);
    EXPECT_TRUE(p.lyricsButton()->isEnabled());
    p.main->closeButtonClicked();
  }

  // The switch that still waited for a MIDI song is kept for the next run, and that song shows it.
  {
    LyricsRun p([](Services& services) {
      // This runs after the constructor's own "-1" for the same key and so replaces it.
      services.saveSetting("UserDef", "SWEDIT", "0");
      services.saveSetting("UserDef", "SWShowInfo", "-1");
    });
    p.loaded(p.wav);
    EXPECT_FALSE(p.w()->isVisible());
    p.main->closeButtonClicked();
    // The switch is stored as it was, although the window was never seen in this run: what is kept
    // is the user's wish, not the state on the screen.
    EXPECT_EQ(p.run.services.getSetting("UserDef", "SWShowInfo", QString()), "-1");
  }
  {
    LyricsRun p([](Services& services) {
      services.saveSetting("UserDef", "SWEDIT", "0");
      services.saveSetting("UserDef", "SWShowInfo", "-1");
    });
    p.loaded(p.wav);
    // The wave file before it left the window hidden; the switch has to survive that and take
    // effect with the first MIDI song.
    p.loaded(p.song);
    EXPECT_TRUE(p.w()->isVisible());
    EXPECT_TRUE(p.lyricsButton()->isChecked());
    p.main->closeButtonClicked();
  }
}
