// The main window's track panel in the whole program on fake devices: one row for every control
// of the panel and for the Alt keys that step its bars, each worked as the user does in the state
// where it is enabled, with what the user then sees (the grid, the bars' labels, a message on the
// song port, a window shown).
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "engine/song_engine.h"
#include "engine/track_panel.h"
#include "player/mainwindow/main_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "list_window_table.h"
#include "program_run.h"
#include "support/smf_builder.h"

using qvtable::key;
using qvtable::mouse;
using qvtable::Row;

namespace {

// The whole program in track mode with a song of two channels (1 and 2) open and playing.
struct PanelRun {
  // Declared first, so it is built before the other members and destroyed after them; `main`
  // points into the program it holds.
  FakeDeviceProgram run;
  QString folder = qvtest::tempPath("track-panel-table");
  QString song, other;
  MainWindow* main = nullptr;

  PanelRun() {
    qvtest::TrackBytes t;
    // Both channels start from values the table checks later: program 40 on channel 1 shows as
    // Violin in row 0, and volume 80 on channel 2 is what the slider takes on when row 1 is
    // clicked.
    t.program(0, 1, 40).program(0, 2, 0).volume(0, 1, 90).volume(0, 2, 80);
    // Each round is 240 ticks, so 64 rounds give 15360 ticks, or 160 quarter notes at 96 ticks
    // each.
    for (int i = 0; i < 64; ++i) t.on(0, 1, 60).on(0, 2, 64).off(240, 1, 60).off(0, 2, 64);
    t.end();
    song = qvtest::writeFile(folder + "/tune.mid", qvtest::song(1, 96, {t}));
    // The same bytes under a second name: whatever the panel shows differently after the change of
    // song comes from opening a file, not from its content.
    other = qvtest::writeFile(folder + "/other.mid", qvtest::song(1, 96, {t}));
    // Stored before the start, so that the program comes up in track mode.
    run.services.saveSetting("UserDef", "SWEDIT", "-1");
    run.start({});
    run.playable(song, 30);
    run.playable(other, 30);
    main = run.program->mainWindow();
  }
  PlayerTransport& transport() { return *run.program->transport(); }
  TrackPanel& panel() { return main->trackPanel()->panel(); }
  // To be called only after a song has been opened in track mode: the panel makes its controls at
  // their first use, not at the start.
  TrackPanelWidget& w() { return *main->trackPanel()->widget(); }
  QTableWidget& grid() { return *w().grid(); }
  // `file` opened and playing, no row selected.
  void playing(const QString& file) {
    run.program->openMediaFile(file, OpenRequest::ListInRecent, 0, false);
    // A failed ASSERT leaves this helper only, so the play click is skipped while the test that
    // called it goes on.
    ASSERT_TRUE(main->trackPanelShown);
    ASSERT_EQ(grid().rowCount(), 2);
    main->playButtonClicked();
  }
  // The point is in the viewport's coordinates, so the mouse event has to go to grid().viewport()
  // and not to the grid itself. The columns used here: 0 the switch, 1 the name, 3 the instrument,
  // 4 the transposition.
  QPoint cell(int row, int col) { return grid().visualRect(grid().model()->index(row, col)).center(); }
  // A click on grid row `row` (0-based), column `col`; the picker it opens is closed again.
  void click(int row, int col = 1) {
    mouse(grid().viewport(), cell(row, col));
    if (QWidget* p = picker()) p->hide();
  }
  // Gives null when no picker is visible; one that is merely hidden does not count, so a hide() is
  // enough to close it for the rows that follow.
  QWidget* picker() {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == QLatin1String("InstrumentPickerWindow") && t->isVisible()) return t;
    return nullptr;
  }
  // A cell that has no item reads as an empty string, which fails a comparison instead of crashing
  // the test.
  QString transposeCell(int row) { return grid().item(row, 4) ? grid().item(row, 4)->text() : QString(); }
  QString label(QLabel* l) { return l->text(); }
  // The controller messages sent on the song port since `from`.
  std::vector<std::array<int, 3>> controllers(size_t from) {
    std::vector<std::array<int, 3>> c;
    const auto log = run.out->log();
    // `from` is a log size noted earlier, so it stays meaningful only as long as the log is not
    // cleared in between. The mask drops the channel: 0xB0 (channel 1) and 0xB1 (channel 2) both
    // pass, and the status kept in the result still tells them apart.
    for (size_t i = from; i < log.size(); ++i)
      if ((log[i].status & 0xF0) == 0xB0) c.push_back({log[i].status, log[i].data1, log[i].data2});
    return c;
  }
  bool sent(size_t from, std::array<int, 3> message) {
    for (const auto& m : controllers(from))
      if (m == message) return true;
    return false;
  }
  // An Alt key pressed where `focus` has the focus (in its own window).
  void alt(QWidget* focus, int k) {
    // The key is sent to the window, so the window is made active and the focus placed inside it
    // beforehand.
    focus->window()->activateWindow();
    focus->setFocus(Qt::OtherFocusReason);
    key(focus->window(), k, Qt::AltModifier);
  }
};

}  // namespace

// Each row names what is tested, the control it covers (null for the Alt keys and the song
// changes), a preparation, the action and the check. The rows share one running program and build
// on each other: a switch turned off in one is turned on again in the next, and the Alt keys count
// on from the value left before. Moving or removing a row can therefore break later ones.
TEST(TrackPanelTable, EveryControlAndAltKeyReachesItsEffect) {
  PanelRun p;
  // Lives through the whole table, since some buttons open a modal dialog that needs an answer;
  // `seen` collects the dialogs met.
  ModalAnswerer answer;
  p.playing(p.song);
  TrackPanelWidget& first = p.w();
  // Wraps a getter so that the control is looked up when asked for, not while the table is built.
  // The lambdas passed in must capture nothing and spell out `-> QWidget*`, or they would not
  // convert to this function pointer type.
  auto of = [&p](QWidget* (*get)(TrackPanelWidget&)) { return [&p, get]() -> QObject* { return get(p.w()); }; };
  // The log size noted in a row's preparation and read in its check, so that messages sent earlier
  // cannot satisfy it.
  size_t mark = 0;
  // A row selected, the transposition bar at 0 with it.
  auto selected = [&p] {
    p.click(0);
    ASSERT_TRUE(p.w().transposeBar()->isEnabled());
  };

  const std::vector<Row> rows = {
      {"a click on a row's name selects it and binds the volume slider to its channel",
       of([](TrackPanelWidget& w) -> QWidget* { return w.grid(); }), nullptr, [&] { p.click(1); },
       [&] {
         // The panel counts rows from 1 and the grid from 0, so a click on grid row 1 selects row
         // 2.
         EXPECT_EQ(p.panel().selectedRow(), 2);
         EXPECT_TRUE(p.w().transposeBar()->isEnabled());
         EXPECT_EQ(p.w().volumeSlider()->value(), 80);
         // "---" stands for a row whose transposition has not been set; a row set back to 0 shows
         // "0" instead.
         EXPECT_EQ(p.transposeCell(1), "---");
       }},
      {"a click on a row's switch mutes its channel", of([](TrackPanelWidget& w) -> QWidget* { return w.grid(); }),
       [&] { mark = p.run.out->log().size(); }, [&] { p.click(0, 0); },
       [&] {
         // Muting is seen as controller 7, the channel volume, going to 0 on channel 1.
         EXPECT_TRUE(p.sent(mark, {0xB0, 7, 0}));
         EXPECT_TRUE(p.grid().item(0, 0)->text().isEmpty());
       }},
      {"the volume slider sends the bound channel's volume",
       of([](TrackPanelWidget& w) -> QWidget* { return w.volumeSlider(); }),
       [&] {
         // The row before left this switch off. The mark is taken after the click, so that what
         // switching on sends is not counted as the slider's work.
         p.click(0, 0);  // on again
         mark = p.run.out->log().size();
       },
       [&] { p.w().volumeSlider()->setValue(50); }, [&] { EXPECT_TRUE(p.sent(mark, {0xB0, 7, 50})); }},
      {"the transposition bar's up arrow transposes the row a semitone up",
       of([](TrackPanelWidget& w) -> QWidget* { return w.transposeBar(); }), selected,
       [&] { p.w().transposeBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); },
       [&] {
         // The up arrow is the bar's subtracting step, yet the semitones go up: the bar's own
         // value runs against them. The rows that need a certain transposition therefore use
         // setSemitones() rather than setValue().
         EXPECT_EQ(p.label(p.w().transposeLabel()), "1");
         EXPECT_EQ(p.transposeCell(0), "1");
         EXPECT_TRUE(p.w().applyButton()->isEnabled());
       }},
      {"a double-click on the transposition label sets it back to 0",
       of([](TrackPanelWidget& w) -> QWidget* { return w.transposeLabel(); }), nullptr,
       [&] { mouse(p.w().transposeLabel(), p.w().transposeLabel()->rect().center(), Qt::LeftButton, true); },
       [&] {
         EXPECT_EQ(p.label(p.w().transposeLabel()), "0");
         EXPECT_EQ(p.transposeCell(0), "0");
       }},
      {"the speed bar changes the speed factor", of([](TrackPanelWidget& w) -> QWidget* { return w.speedBar(); }),
       nullptr, [&] { p.w().speedBar()->setValue(150); },
       [&] { EXPECT_NE(p.label(p.w().speedLabel()), "1"); }},
      {"a double-click on the speed label sets it back to 1",
       of([](TrackPanelWidget& w) -> QWidget* { return w.speedLabel(); }), nullptr,
       [&] { mouse(p.w().speedLabel(), p.w().speedLabel()->rect().center(), Qt::LeftButton, true); },
       [&] {
         EXPECT_EQ(p.label(p.w().speedLabel()), "1");
         // Bar position 0 is speed factor 1, so the label and the bar show different numbers for
         // the same speed.
         EXPECT_EQ(p.w().speedBar()->value(), 0);
       }},
      {"Transpose All gives every row the bar's value",
       of([](TrackPanelWidget& w) -> QWidget* { return w.transposeAllButton(); }),
       [&] {
         selected();
         p.w().transposeBar()->setSemitones(3);
       },
       [&] { p.w().transposeAllButton()->click(); },
       [&] {
         EXPECT_EQ(p.transposeCell(0), "3");
         EXPECT_EQ(p.transposeCell(1), "3");
         // The bar is disabled afterwards, so later rows that need it begin with selected().
         EXPECT_FALSE(p.w().transposeBar()->isEnabled());
       }},
      {"Apply restarts the song with the changes: its instruments go out again",
       of([](TrackPanelWidget& w) -> QWidget* { return w.applyButton(); }), [&] { mark = p.run.out->log().size(); },
       [&] { p.w().applyButton()->click(); },
       [&] {
         // The restart is waited for, and the log is fetched anew at each look. Program 40 on
         // channel 1 was already sent at the first start; only one after the mark counts.
         EXPECT_TRUE(qvtable::settle([&] {
           const auto log = p.run.out->log();
           for (size_t i = mark; i < log.size(); ++i)
             if (log[i].status == 0xC0 && log[i].data1 == 40) return true;
           return false;
         }));
       }},
      {"Mute All switches every row off", of([](TrackPanelWidget& w) -> QWidget* { return w.muteAllButton(); }),
       nullptr, [&] { p.w().muteAllButton()->click(); },
       [&] {
         EXPECT_TRUE(p.grid().item(0, 0)->text().isEmpty());
         EXPECT_TRUE(p.grid().item(1, 0)->text().isEmpty());
       }},
      {"Play All switches every row on", of([](TrackPanelWidget& w) -> QWidget* { return w.playAllButton(); }),
       nullptr, [&] { p.w().playAllButton()->click(); },
       [&] {
         EXPECT_EQ(p.grid().item(0, 0)->text(), "V");
         EXPECT_EQ(p.grid().item(1, 0)->text(), "V");
       }},
      {"Reset sets the bars back to 0", of([](TrackPanelWidget& w) -> QWidget* { return w.resetButton(); }),
       [&] {
         selected();
         // Both bars are moved off 0 first, otherwise the check would pass without Reset doing
         // anything.
         p.w().transposeBar()->setSemitones(5);
         p.w().speedBar()->setValue(60);
       },
       [&] { p.w().resetButton()->click(); },
       [&] {
         EXPECT_EQ(p.label(p.w().transposeLabel()), "0");
         EXPECT_EQ(p.w().speedBar()->value(), 0);
       }},
      {"MIDI Out asks for the song's device", of([](TrackPanelWidget& w) -> QWidget* { return w.midiOutButton(); }),
       [&] { answer.seen.clear(); }, [&] { p.w().midiOutButton()->click(); },
       [&] { EXPECT_EQ(answer.seen.size(), 1); }},
      {"Save opens the save-song window", of([](TrackPanelWidget& w) -> QWidget* { return w.saveButton(); }), nullptr,
       [&] { p.w().saveButton()->click(); },
       [&] {
         EXPECT_TRUE(qvtable::shown("SaveSongWindow"));
         for (QWidget* t : QApplication::topLevelWidgets())
           if (t->objectName() == QLatin1String("SaveSongWindow")) t->close();
       }},

      // --- the Alt keys on the transposition bar, from wherever the focus is ---
      {"Alt+Up with the grid focused: a semitone up", nullptr, selected, [&] { p.alt(p.w().grid(), Qt::Key_Up); },
       [&] { EXPECT_EQ(p.label(p.w().transposeLabel()), "1"); }},
      {"Alt+PgUp: twelve up", nullptr, nullptr, [&] { p.alt(p.w().grid(), Qt::Key_PageUp); },
       [&] { EXPECT_EQ(p.label(p.w().transposeLabel()), "13"); }},
      {"Alt+Down with the bar focused: a semitone down, once", nullptr, nullptr,
       [&] { p.alt(p.w().transposeBar(), Qt::Key_Down); }, [&] { EXPECT_EQ(p.label(p.w().transposeLabel()), "12"); }},
      {"Alt+PgDn with the bar focused: twelve down, once", nullptr, nullptr,
       [&] { p.alt(p.w().transposeBar(), Qt::Key_PageDown); },
       [&] { EXPECT_EQ(p.label(p.w().transposeLabel()), "0"); }},
      {"Alt+Up with the picker focused: the row's transposition, not the instrument", nullptr,
       [&] { mouse(p.grid().viewport(), p.cell(0, 3)); },
       [&] {
         // The preparation clicks with mouse() and not with click(), which would hide the picker
         // again. It stays open for the next row too, which hides it at its end.
         QWidget* picker = p.picker();
         ASSERT_NE(picker, nullptr);
         QWidget* list = picker->focusWidget() ? picker->focusWidget() : picker;
         p.alt(list, Qt::Key_Up);
       },
       [&] {
         // The label has gone 1, 13, 12, 0 in the rows above and is now 1 again. Had the picker
         // taken the arrow, the instrument would have moved off Violin.
         EXPECT_EQ(p.label(p.w().transposeLabel()), "1");
         EXPECT_EQ(p.grid().item(0, 3)->text(), "Violin");
       }},
      {"Alt+Down with the picker focused: down, and its list stays shut", nullptr, nullptr,
       [&] {
         QWidget* picker = p.picker();
         ASSERT_NE(picker, nullptr);
         p.alt(picker->focusWidget() ? picker->focusWidget() : picker, Qt::Key_Down);
       },
       [&] {
         EXPECT_EQ(p.label(p.w().transposeLabel()), "0");
         // Alt+Down is also the usual key for opening a combo box's list, so the check is that no
         // popup came up.
         EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
         EXPECT_EQ(p.grid().item(0, 3)->text(), "Violin");
         if (QWidget* picker = p.picker()) picker->hide();
       }},

      // --- the selection across Stop and Play, and a new song ---
      {"after Stop and Play the selected row's transposition still steps", nullptr,
       [&] {
         // Selected before the stop and not clicked again after it, so the step works only if the
         // selection outlasts Stop and Play.
         selected();
         p.main->stopButtonClicked();
         p.main->playButtonClicked();
       },
       [&] { p.alt(p.w().grid(), Qt::Key_Up); },
       [&] {
         EXPECT_TRUE(p.w().transposeBar()->isEnabled());
         EXPECT_EQ(p.label(p.w().transposeLabel()), "1");
       }},
      {"another song opened shows no transposition, and its first row click changes nothing", nullptr,
       [&] {
         selected();
         // A transposition other than 0 is left on the first song, so that one carried over to the
         // next would show.
         p.w().transposeBar()->setSemitones(2);
         ASSERT_EQ(p.label(p.w().transposeLabel()), "2");
         p.main->stopButtonClicked();
         p.playing(p.other);
       },
       [&] {
         // Checked before the click, since the click selects a row and could itself set the bar.
         EXPECT_EQ(p.label(p.w().transposeLabel()), "0");
         EXPECT_EQ(p.w().transposeBar()->semitones(), 0);
         p.click(0);
       },
       [&] {
         // "---" and not "0": merely selecting a row must not write a transposition, which would
         // count as a change and enable Apply.
         EXPECT_EQ(p.transposeCell(0), "---");
         EXPECT_FALSE(p.run.program->songEngine().tracksModified());
         EXPECT_FALSE(p.w().applyButton()->isEnabled());
       }},
  };

  qvtable::expectEveryControlHasARow(&first, rows, false);
  // The rows hold references to this function's locals, so they have to run before it returns.
  qvtable::runRows(rows);
  // The last row leaves the second song playing.
  p.main->stopButtonClicked();
}
