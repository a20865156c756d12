// The track panel in the main window: opening and shutting it, the Tracks button, and the panel
// over a song that the song port plays.
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "app/twips.h"
#include "panel_rig.h"
#include "support/smf_builder.h"

using namespace transporttest;

namespace {
// Channel 1 and channel 2 alternate eighth notes (A4 on 1, E5 on 2) for `seconds`; channel 2 sets
// its own volume to 100 half way.
QString twoChannels(Rig& r, int seconds, const std::string& storedSettings = {}) {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Two\tparts");
  if (!storedSettings.empty()) {
    for (char c : storedSettings) t.raw({0x00, 0xB0, c, 127});
    t.raw({0x00, 0xB0, 20, 20});                   // speed 1.2
    t.meta(0, 0x58, std::string{6, 3, 24, 8});    // 6/8
  }
  t.program(0, 1, 80).volume(0, 1, 90).program(0, 2, 80).volume(0, 2, 80);
  for (int i = 0; i < seconds * 2; ++i) {
    if (i == seconds) t.volume(0, 2, 100);
    t.on(0, 1, 69).off(240, 1, 69).on(0, 2, 76).off(240, 2, 76);
  }
  t.end();
  const QString p = writeBytes(qvtest::tempPath("two.mid"), qvtest::song(1, 480, {t}));
  r.mp().durations[p] = seconds;
  return p;
}

struct Note {
  double ms;
  int channel, note;
};
std::vector<Note> noteOns(Rig& r, int channel = 0) {
  std::vector<Note> out;
  for (const RecordedMidi& m : r.devices->log())
    if ((m.status & 0xF0) == 0x90 && m.data2 > 0 && (channel == 0 || (m.status & 0x0F) == channel - 1))
      out.push_back({m.atNs / 1e6, (m.status & 0x0F) + 1, m.data1});
  return out;
}
std::vector<int> volumesSent(Rig& r, int channel) {
  std::vector<int> out;
  for (const RecordedMidi& m : r.devices->log())
    if (m.status == 0xB0 + channel - 1 && m.data1 == 7) out.push_back(m.data2);
  return out;
}
}  // namespace

TEST(TrackPanelWindow, OpeningWidensTheWindowAndCentresItWithItsDockedWindows) {
  Rig r;
  auto playlist = std::make_unique<QWidget>();
  auto lyrics = std::make_unique<QWidget>();
  r.links.playlist = playlist.get();
  r.links.lyrics = lyrics.get();
  playlist->setGeometry(twips::rectPx(9000, 3000, 5355, 3360));
  lyrics->setGeometry(twips::rectPx(9000, 3000, 6495, 3360));
  r.links.playlistIsShown = r.win->lyricsWindowShown = true;
  r.win->setScreenTw(QRect(0, 0, 15000, 11250));
  r.win->moveTw({8000, 600});
  r.win->openTrackPanel();
  EXPECT_TRUE(r.win->trackPanelShown);
  EXPECT_EQ(r.win->geometryTw(), QRect(1575, 600, 11850, 2400));  // centred: (15000 - 11850) / 2
  EXPECT_EQ(r.win->control("mainPanel")->width(), twips::toPx(12015));
  EXPECT_EQ(r.win->control("minimiseButton")->x(), twips::toPx(11130));
  EXPECT_EQ(r.win->control("rollUpButton")->x(), twips::toPx(11340));
  EXPECT_EQ(r.win->control("closeButton")->x(), twips::toPx(11550));
  EXPECT_FALSE(r.win->trackPanelFrame()->isHidden());
  EXPECT_FALSE(r.win->control("panelDivider")->isHidden());
  EXPECT_EQ(r.win->trackPanel()->widget()->parentWidget(), r.win->trackPanelFrame());
  EXPECT_EQ(playlist->x(), twips::toPx(1575));
  EXPECT_EQ(lyrics->x(), twips::toPx(1575 + 11850 - 6495));
  EXPECT_EQ(lyrics->y(), twips::toPx(3000));  // tops stay
  // The caption buttons lie above the panel's corner; the strip over the panel drags the window.
  r.win->show();
  QWidget* exit = r.win->control("closeButton");
  EXPECT_EQ(r.win->childAt(exit->mapTo(r.win.get(), exit->rect().center())), exit);
  EXPECT_EQ(r.win->surfaceFlags(r.win->trackPanel()->widget()->captionStrip()), MainWindow::Drag | MainWindow::Drop);

  r.win->shutTrackPanel();
  EXPECT_EQ(r.win->geometryTw().width(), 5355);
  EXPECT_TRUE(r.win->trackPanelFrame()->isHidden());
  EXPECT_EQ(r.win->control("closeButton")->x(), twips::toPx(5070));
}

TEST(TrackPanelWindow, TheCompactLayoutOnlyRemembersThePanelAndShutsItCleanly) {
  Rig r;
  r.win->setScreenTw(QRect(0, 0, 19200, 12000));
  r.t->selectBackend(Medium::Song);
  r.win->windowDoubleClicked();  // compact
  r.win->openTrackPanel();
  EXPECT_TRUE(r.win->trackPanelShown);
  EXPECT_TRUE(r.win->trackPanelFrame()->isHidden());
  r.win->windowDoubleClicked();  // normal again: the panel opens
  EXPECT_EQ(r.win->geometryTw().width(), 11850);
  EXPECT_FALSE(r.win->trackPanelFrame()->isHidden());
  EXPECT_FALSE(r.win->control("closeButton")->isHidden());

  // Shut while compact: back in the normal layout the caption buttons are where it can show them.
  r.win->windowDoubleClicked();
  r.t->selectBackend(Medium::MediaPlayer);
  r.win->shutTrackPanel();
  r.win->trackPanelShown = false;
  r.win->windowDoubleClicked();
  EXPECT_EQ(r.win->geometryTw().width(), 5355);
  EXPECT_EQ(r.win->control("closeButton")->x(), twips::toPx(5070));
  EXPECT_TRUE(r.win->trackPanelFrame()->isHidden());
}

TEST(TrackPanelWindow, TheSongScanFillsThePanelAndRestoresWhatTheSongCarries) {
  PanelRig r;
  // Stored: channel 2 muted (controller 104), speed 20, keyboard channel 3 (controller 21).
  ASSERT_TRUE(r.t->openMediaFile(twoChannels(r, 2, std::string{104, 21}), OpenRequest::ListInRecent, 0, false));
  EXPECT_TRUE(r.win->trackPanelShown);
  EXPECT_EQ(r.win->geometryTw().width(), 11850);
  ASSERT_EQ(r.grid().rowCount(), 1);  // channel 2's row is removed
  EXPECT_EQ(r.grid().item(0, 1)->text(), "1. Two parts");
  EXPECT_EQ(r.grid().item(0, 3)->text(), "Lead 1 (square)");
  EXPECT_EQ(r.widget().timeSignatureLabel()->text(), "6/8");
  EXPECT_EQ(r.widget().speedLabel()->text(), "1.2");
  EXPECT_EQ(r.port().speed(), 20);
  EXPECT_TRUE(r.port().channelMuted(2));
  EXPECT_FALSE(r.port().channelMuted(1));
  EXPECT_TRUE(r.texts.lyricText.size() > 0);
  ASSERT_TRUE(r.keyboard && r.keyboard->channel);
  EXPECT_EQ(*r.keyboard->channel, 127);
  EXPECT_TRUE(r.widget().playAllButton()->isEnabled());
  EXPECT_EQ(r.widget().volumeLabel()->text(), "Vol  90");
  // The reports light the rows through the panel.
  r.t->songOutputMessagePlayed(-101);
  EXPECT_EQ(r.widget().lamp(0)->colour(), LampColour::Red);
  r.t->songOutputMessagePlayed(-(2000 * 1 + 40));
  EXPECT_EQ(r.grid().item(0, 3)->text(), "Violin");

  // A new song: nothing of the old one's silencing or speed is left.
  ASSERT_TRUE(r.t->openMediaFile(twoChannels(r, 2), OpenRequest::ListInRecent, 0, false));
  EXPECT_FALSE(r.port().channelMuted(2));
  EXPECT_EQ(r.port().speed(), 0);
  EXPECT_EQ(r.widget().speedLabel()->text(), "1");
  EXPECT_EQ(r.grid().rowCount(), 2);
}

TEST(TrackPanelWindow, AMutedChannelStaysSilentUntilSwitchedOnAgainAlsoAcrossApply) {
  PanelRig r;
  ASSERT_TRUE(r.t->openMediaFile(twoChannels(r, 4), OpenRequest::ListInRecent, 0, false));
  ASSERT_EQ(r.grid().rowCount(), 2);
  r.runSongTo(700);
  r.devices->clearLog();
  r.click(2, 0);  // channel 2 off
  EXPECT_EQ(volumesSent(r, 2), (std::vector<int>{0}));
  r.runSongTo(2600);  // past the song's own volume event on channel 2
  EXPECT_TRUE(noteOns(r, 2).empty());
  EXPECT_FALSE(noteOns(r, 1).empty());
  for (int v : volumesSent(r, 2)) EXPECT_EQ(v, 0);

  // Apply restarts the song while channel 2 is off; switched on, it sounds again at once.
  r.click(1, 1);
  r.widget().transposeBar()->setSemitones(12);
  r.widget().applyButton()->click();
  ASSERT_TRUE(r.restartDone());
  EXPECT_GE(r.engine.startPointMs(), 2500);
  r.runSongTo(r.clock.nowNs() / 1e6 + 400);
  EXPECT_TRUE(noteOns(r, 2).empty());
  r.devices->clearLog();
  r.click(2, 0);  // on again: the song's last volume for it goes out
  EXPECT_EQ(volumesSent(r, 2), (std::vector<int>{100}));
  r.runSongTo(r.clock.nowNs() / 1e6 + 600);
  EXPECT_FALSE(noteOns(r, 2).empty());
  for (const Note& n : noteOns(r, 1)) EXPECT_EQ(n.note, 81);  // transposed by the Apply
}

TEST(TrackPanelWindow, TheTracksButtonReopensTheSongInTheOtherModeAtThePlaceItHasReached) {
  PanelRig r;
  const QString song = twoChannels(r, 3);
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  QAbstractButton* tracks = r.win->button("tracksButton");
  EXPECT_TRUE(tracks->isEnabled());
  r.click(2, 0);  // channel 2 off
  r.click(1, 1);
  r.widget().transposeBar()->setSemitones(-5);
  r.t->songOutputMessagePlayed(1000);    // the song has played to a third
  ASSERT_EQ(r.t->playPosition(), 1000);

  tracks->click();  // track mode off: the media player plays on from there
  EXPECT_FALSE(r.win->trackModeOn);
  EXPECT_FALSE(tracks->isChecked());
  EXPECT_TRUE(tracks->isEnabled());
  EXPECT_EQ(r.t->medium(), Medium::MediaPlayer);
  EXPECT_FALSE(r.win->trackPanelShown);
  EXPECT_EQ(r.win->geometryTw().width(), 5355);
  EXPECT_NEAR(r.mp().currentPosition(), 1.0, 0.01);
  EXPECT_EQ(r.win->lastToggledFile, song);

  r.mp().advanceTo(1.5);
  r.t->clockTick();
  tracks->click();  // back, keeping the channels as they were
  EXPECT_TRUE(r.win->trackModeOn);
  EXPECT_TRUE(tracks->isChecked());
  EXPECT_TRUE(r.t->keepTrackSettings());
  EXPECT_EQ(r.t->medium(), Medium::Song);
  EXPECT_EQ(r.win->geometryTw().width(), 11850);
  EXPECT_DOUBLE_EQ(r.engine.startPointMs(), 1500.0);  // where the media player had got to
  EXPECT_TRUE(r.engine.channels().channel(2).muted);
  EXPECT_EQ(r.engine.channels().channel(1).transposeSemitones, -5);
  EXPECT_EQ(r.grid().item(1, 0)->text(), "");
  EXPECT_TRUE(r.port().channelMuted(2));
  r.devices->clearLog();
  r.runSongTo(r.clock.nowNs() / 1e6 + 800);
  EXPECT_TRUE(noteOns(r, 2).empty());
  ASSERT_FALSE(noteOns(r, 1).empty());
  EXPECT_EQ(noteOns(r, 1).front().note, 64);
  // Also after Stop and Play.
  r.t->stop();
  ASSERT_TRUE(r.t->play());
  r.devices->clearLog();
  r.runSongTo(r.clock.nowNs() / 1e6 + 300);
  ASSERT_FALSE(noteOns(r, 1).empty());
  EXPECT_EQ(noteOns(r, 1).front().note, 64);

  // Stopped: the song is reopened from its beginning.
  r.t->stop();
  tracks->click();
  EXPECT_EQ(r.engine.startPointMs(), 0);
  EXPECT_EQ(r.t->playPosition(), 0);
}
