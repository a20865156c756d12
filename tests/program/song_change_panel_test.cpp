// The main window's track panel in the whole program on fake devices, when one song follows
// another: what the panel shows for the new song is what a program just started shows for it,
// and a function key that selects a row out of view brings it into view with the instrument
// picker over its instrument cell, as a click on the row does.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>

#include "engine/track_panel.h"
#include "list_window_table.h"
#include "player/mainwindow/main_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "program_run.h"
#include "support/smf_builder.h"

namespace {

struct PanelProgram : FakeDeviceProgram {
  PanelProgram() {
    services.saveSetting("UserDef", "SWEDIT", "-1");
    start({});
  }
  MainWindow& window() { return *program->mainWindow(); }
  TrackPanelWidget& panel() { return *window().trackPanel()->widget(); }
  QTableWidget& grid() { return *panel().grid(); }
  void open(const QString& song) {
    playable(song, 30);
    program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
    ASSERT_EQ(program->transport()->currentFile(), song);
    // As a user looks at it: the window laid out.
    QCoreApplication::processEvents();
  }
  QWidget* picker() {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == QLatin1String("InstrumentPickerWindow") && t->isVisible()) return t;
    return nullptr;
  }
  void closePicker() {
    if (QWidget* p = picker()) p->hide();
  }
  // Everything the panel shows: each label's text, each bar's and slider's value, which controls
  // are enabled, the grid's cells and how far it is scrolled.
  QStringList shown() {
    QStringList s;
    for (QLabel* l : panel().findChildren<QLabel*>()) s << l->objectName() + " " + l->text();
    for (QAbstractSlider* b : panel().findChildren<QAbstractSlider*>())
      if (b->parent() == &panel())
        s << b->objectName() + " " + QString::number(b->value()) + (b->isEnabled() ? " on" : " off");
    for (QPushButton* b : panel().findChildren<QPushButton*>())
      s << b->objectName() + (b->isEnabled() ? " on" : " off");
    for (int r = 0; r < grid().rowCount(); ++r)
      for (int c = 0; c < grid().columnCount(); ++c) s << (grid().item(r, c) ? grid().item(r, c)->text() : "-");
    s << "scrolled " + QString::number(grid().verticalScrollBar()->value());
    return s;
  }
};

std::string sig(int num, int exp) { return std::string{char(num), char(exp), 24, 8}; }

// `channels` channels (1 upwards, the drum channel among them from ten on), each with a program
// and a note; `build` adds what the song has besides.
QString songOf(const QString& name, int channels, const std::function<void(qvtest::TrackBytes&)>& build = {}) {
  qvtest::TrackBytes t;
  if (build) build(t);
  for (int ch = 1; ch <= channels; ++ch) t.program(0, ch, ch);
  for (int ch = 1; ch <= channels; ++ch) t.on(0, ch, 60);
  for (int ch = 1; ch <= channels; ++ch) t.off(ch == 1 ? 960 : 0, ch, 60);
  t.end();
  return qvtest::writeFile(qvtest::tempPath("song-change-panel/" + name), qvtest::song(1, 96, {t}));
}

}  // namespace

// A song in 3/4 with volumes of its own, its drum row selected, a row switched off and the grid
// scrolled down; then a song with neither a time signature nor a volume. The panel shows the new
// song as a fresh program shows it: no 3/4, no old volume, no control left disabled.
TEST(SongChangePanel, ThePanelShowsTheNewSongAsAFreshProgramDoesNothingOfTheOneBefore) {
  const QString plain = songOf("plain.mid", 12);
  QStringList fresh;
  {
    PanelProgram p;
    p.open(plain);
    fresh = p.shown();
  }
  PanelProgram p;
  p.open(songOf("waltz.mid", 12, [](qvtest::TrackBytes& t) {
    t.meta(0, 88, sig(3, 2));
    for (int ch = 1; ch <= 12; ++ch) t.volume(0, ch, 90);
  }));
  ASSERT_TRUE(p.shown().contains("timeSignatureLabel 3/4"));
  qvtable::mouse(p.grid().viewport(), p.grid().visualRect(p.grid().model()->index(9, 1)).center());  // the drums
  qvtable::mouse(p.grid().viewport(), p.grid().visualRect(p.grid().model()->index(8, 0)).center());  // off
  p.closePicker();
  p.grid().verticalScrollBar()->setValue(p.grid().verticalScrollBar()->maximum());
  p.open(plain);
  EXPECT_EQ(p.shown(), fresh);
}

// Sixteen channels, rows 1 to 7 in view: a function key for a row out of view (F9, Shift+F3 for
// row 15), or F1 with the grid scrolled down, switches the row's channel, scrolls the row to the
// top and opens the picker over that row's instrument cell, inside the screen.
TEST(SongChangePanel, AFunctionKeyForARowOutOfViewScrollsItToTheTopAndOpensThePickerOverItsCell) {
  struct Key {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool scrolledDown;
    int row;  // 1..
  };
  const Key keys[] = {
      {"F9", Qt::Key_F9, Qt::NoModifier, false, 9},
      {"Shift+F3", Qt::Key_F3, Qt::ShiftModifier, false, 15},
      {"F1 with the grid scrolled down", Qt::Key_F1, Qt::NoModifier, true, 1},
  };
  PanelProgram p;
  p.open(songOf("sixteen.mid", 16));
  ASSERT_EQ(p.grid().rowCount(), 16);
  for (const Key& k : keys) {
    SCOPED_TRACE(k.what);
    p.closePicker();
    p.grid().verticalScrollBar()->setValue(k.scrolledDown ? p.grid().verticalScrollBar()->maximum() : 0);
    const QString before = p.grid().item(k.row - 1, 0)->text();
    p.window().activateWindow();
    qvtable::key(&p.window(), k.key, k.modifiers);
    EXPECT_NE(p.grid().item(k.row - 1, 0)->text(), before);  // the channel switched
    EXPECT_EQ(p.window().trackPanel()->panel().selectedRow(), k.row);
    // At the top, or as near it as the grid's end lets it come.
    EXPECT_EQ(p.grid().verticalScrollBar()->value(), std::min(k.row - 1, p.grid().verticalScrollBar()->maximum()));
    const QRect cell = p.grid().visualRect(p.grid().model()->index(k.row - 1, 3));
    ASSERT_TRUE(p.grid().viewport()->rect().contains(cell.center()));
    QWidget* picker = p.picker();
    ASSERT_NE(picker, nullptr);
    const QPoint cellAt = p.grid().viewport()->mapToGlobal(cell.topLeft());
    EXPECT_LE((picker->geometry().topLeft() - cellAt).manhattanLength(), 4)
        << picker->geometry().x() << "," << picker->geometry().y() << " against " << cellAt.x() << "," << cellAt.y();
    EXPECT_TRUE(picker->screen()->geometry().contains(picker->geometry().topLeft()));
  }
}
