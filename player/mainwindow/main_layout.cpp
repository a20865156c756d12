/*
 * Keeps the main window's control geometry as a table and works out what changes when the window
 * turns compact or normal, or when its track panel opens or shuts. The constructor fills the
 * table; the later changes edit it in place together with the window's own left, top, width and
 * height, and the window then walks order() to apply the entries. switchLayout derives many values
 * from entries it has just set, so its statements depend on their order. Its result leaves the
 * caller to place the keyboard window and reopen the track panel.
 */
#include "player/mainwindow/main_layout.h"

#include <algorithm>

MainLayout::MainLayout() {
  add("mainPanel", "", 0, 15, 11820, 2370);
  add("menuButton", "mainPanel", 50, 40, 210, 180);
  add("captionLabel", "mainPanel", 583, 60, 4155, 420, true, 11.25);
  add("captionIcon", "mainPanel", 1815, 60, 1560, 240);
  add("minimiseButton", "mainPanel", 4645, 40, 210, 180);
  add("rollUpButton", "mainPanel", 4857, 40, 210, 180);
  add("closeButton", "mainPanel", 5070, 40, 210, 180);
  add("titleFrame", "mainPanel", 100, 270, 5120, 555);
  add("songTitleLabel", "titleFrame", 90, 195, 4950, 270);
  add("transportFrame", "mainPanel", 100, 870, 5120, 980);
  add("playlistButton", "mainPanel", 100, 1980, 855, 285);
  add("lyricsButton", "mainPanel", 990, 1980, 855, 285);
  add("keyboardButton", "mainPanel", 1880, 1980, 855, 285);
  add("notepadButton", "mainPanel", 2770, 1980, 855, 285);
  add("shortcutsButton", "mainPanel", 3660, 1980, 855, 285);
  // The track-mode lamp sits over its button, as the transport's lamps do over theirs, so that the
  // button has the row's room left for a caption as readable as its neighbours'.
  add("tracksButton", "mainPanel", 4550, 1980, 670, 285);
  add("trackModeLamp", "mainPanel", 4832, 1893, 105, 60);
  add("compactIcon", "mainPanel", 40, 230, 140, 220, false);
  add("captionRule", "mainPanel", 0, 490, 200, 30, false);
  // Top 5000 lies far below the 2400 high window: the button stays visible to Qt, so it can take
  // the focus, yet the user does not see it.
  add("hiddenFocusButton", "mainPanel", 120, 5000, 135, 210);
  add("trackPanelFrame", "mainPanel", 5300, 40, 6465, 2280, false);
  // The line runs from -100 to 2500 in a frame 2280 high, so the frame clips both of its ends.
  add("panelDivider", "trackPanelFrame", 30, -100, 30, 2600, false);

  add("playButton", "transportFrame", 90, 320, 360, 285);
  add("pauseButton", "transportFrame", 473, 320, 360, 285);
  add("stopButton", "transportFrame", 856, 320, 360, 285);
  add("openButton", "transportFrame", 1239, 315, 360, 285);
  add("searchButton", "transportFrame", 1623, 315, 360, 285);
  add("volumeControlButton", "transportFrame", 2007, 315, 360, 285);
  add("repeatButton", "transportFrame", 2391, 315, 735, 285);
  add("shuffleButton", "transportFrame", 3150, 315, 735, 285);
  add("playLamp", "transportFrame", 218, 200, 105, 60);
  add("pauseLamp", "transportFrame", 601, 200, 105, 60);
  add("stopLamp", "transportFrame", 984, 200, 105, 60);
  add("repeatLamp", "transportFrame", 2703, 200, 105, 60);
  add("shuffleLamp", "transportFrame", 3465, 200, 105, 60);
  add("totalTimeLabel", "transportFrame", 3970, 320, 1050, 285, true, 8);
  add("runningTimeLabel", "transportFrame", 3970, 600, 1050, 285, true, 8);
  add("positionSlider", "transportFrame", 90, 680, 3795, 225);
  add("compactPlaylistButton", "transportFrame", 1200, 480, 855, 285, false, 6.75);
  add("compactLyricsButton", "transportFrame", 2040, 480, 855, 285, false, 6.75);
  add("compactKeyboardButton", "transportFrame", 2880, 435, 855, 285, false, 6.75);
  add("compactTitleLabel", "transportFrame", 3645, 130, 3360, 180, false, 6.75);
  add("compactMinimiseButton", "transportFrame", 4560, 150, 158, 150, false);
  add("compactRollUpButton", "transportFrame", 4725, 150, 158, 150, false);
  add("compactCloseButton", "transportFrame", 4890, 150, 158, 150, false);
}

// Each name must be added once: a repeat would replace the entry in controls_ but stand twice in
// order_.
void MainLayout::add(const QString& name, const QString& parent, int l, int t, int w, int h, bool visible,
                     double font) {
  ControlGeom g;
  g.left = l;
  g.top = t;
  g.width = w;
  g.height = h;
  g.visible = visible;
  g.fontPt = font;
  g.parent = parent;
  controls_.insert(name, g);
  order_ << name;
}

// An unknown name gives a shared default entry of zero size and leaves the table unchanged, unlike
// operator[], which inserts one.
const ControlGeom& MainLayout::at(const QString& name) const {
  static const ControlGeom none;
  auto it = controls_.constFind(name);
  return it == controls_.constEnd() ? none : *it;
}

MainLayout::SwitchResult MainLayout::switchLayout(const QRect& screen, bool keyboardShown, bool trackPanelShown) {
  // Names used with c[] must match the constructor's. A misspelt one would silently add an entry
  // that is missing from order_, so it would never be applied.
  auto& c = controls_;
  // The flag changes first: the resize rule reads it while the size changes.
  if (!compact) {
    compact = true;
    for (const char* n :
         {"compactRollUpButton", "compactMinimiseButton", "compactCloseButton", "compactTitleLabel", "compactIcon"})
      c[n].visible = true;
    for (const char* n :
         {"rollUpButton", "minimiseButton", "closeButton", "titleFrame", "trackPanelFrame", "panelDivider"})
      c[n].visible = false;
    c["menuButton"].top = 30;
    c["menuButton"].left = 30;
    c["menuButton"].width = 120;
    c["menuButton"].height = 120;
    c["playButton"].height = 230;
    c["playButton"].top = 310;
    c["repeatButton"].width = 735;
    c["runningTimeLabel"].fontPt = 7;
    c["runningTimeLabel"].width = c["repeatButton"].width;
    c["totalTimeLabel"].width = c["runningTimeLabel"].width;
    c["runningTimeLabel"].top = c["playButton"].top;
    // The left of playButton, 90, serves as the gap throughout the compact row: 3970 + 735 + 90 =
    // 4795.
    c["runningTimeLabel"].left = c["totalTimeLabel"].left + c["totalTimeLabel"].width + c["playButton"].left;
    // The window's size is set before the frame and the caption buttons below, which are measured
    // from it.
    width = kWideWidth;
    height = kCompactHeight;
    // With a screen from 0 to 15360 and left at 5000, the right edge would be at 16850, so left
    // becomes 3510.
    if (left + kWideWidth > screen.x() + screen.width()) left = screen.x() + screen.width() - kWideWidth;
    c["transportFrame"].left = 180;
    // The frame is pulled up by 120 and made 120 higher than the window, 640 in all, so its lower
    // edge still comes to 520. Its children move up with it.
    c["transportFrame"].top = -120;
    c["transportFrame"].height = height + 120;
    c["transportFrame"].width = width - 180;
    c["captionRule"].visible = true;
    // Each button is placed after the one named here, which gives lefts of 5620, 6445 and 7270.
    // The playlist button must come first, because the other two copy its width.
    QString before = "runningTimeLabel";
    for (const char* n : {"compactPlaylistButton", "compactLyricsButton", "compactKeyboardButton"}) {
      ControlGeom& g = c[n];
      g.height = c["playButton"].height;
      g.top = c["playButton"].top;
      g.width = QString(n) == "compactPlaylistButton" ? c["runningTimeLabel"].width : c["compactPlaylistButton"].width;
      g.left = c[before].left + c[before].width + c["playButton"].left;
      g.visible = true;
      before = n;
    }
    // totalTimeLabel's Top before the final steps move it: this gives 340 on the first switch, 350 later.
    c["positionSlider"].top = c["totalTimeLabel"].top + 20;
    c["positionSlider"].left =
        c["compactKeyboardButton"].left + c["compactKeyboardButton"].width + c["playButton"].left;
    c["positionSlider"].width = 3100;
    c["compactTitleLabel"].left = c["positionSlider"].left;
    // Placed from the right end inwards, each from its neighbour: 11452, then 11284, then 11116.
    c["compactCloseButton"].left = width - c["compactCloseButton"].width - 240;
    c["compactRollUpButton"].left = c["compactCloseButton"].left - c["compactRollUpButton"].width - 10;
    c["compactMinimiseButton"].left = c["compactRollUpButton"].left - c["compactMinimiseButton"].width - 10;
  } else {
    compact = false;
    for (const char* n :
         {"compactRollUpButton", "compactMinimiseButton", "compactCloseButton", "compactTitleLabel", "compactIcon"})
      c[n].visible = false;
    // The track panel and its divider stay hidden here; openTrackPanel shows them again when the
    // caller acts on prepareTracks.
    for (const char* n : {"rollUpButton", "minimiseButton", "closeButton", "titleFrame"}) c[n].visible = true;
    c["menuButton"].top = 40;
    c["menuButton"].left = 50;
    c["menuButton"].width = 210;
    c["menuButton"].height = 180;
    c["playButton"].width = 360;
    c["playButton"].height = 290;
    c["playButton"].top = 330;
    for (const char* n : {"compactPlaylistButton", "compactKeyboardButton", "compactLyricsButton", "captionRule"})
      c[n].visible = false;
    c["transportFrame"].left = 100;
    c["transportFrame"].top = 870;
    c["transportFrame"].height = 980;
    c["transportFrame"].width = 5120;
    c["repeatButton"].width = 735;
    c["runningTimeLabel"].top = 630;
    c["runningTimeLabel"].left = 3970;
    c["runningTimeLabel"].fontPt = 8;
    c["runningTimeLabel"].width = 1050;
    c["totalTimeLabel"].width = c["runningTimeLabel"].width;
    c["positionSlider"].top = 690;
    c["positionSlider"].left = 90;
    c["positionSlider"].width = 3795;
    width = kNormalWidth;
    height = kNormalHeight;
    // The compact window is only 520 high and may sit near the screen's bottom. On a screen from 0
    // to 11520, a top of 10000 would end at 12400, so it becomes 9120.
    if (top + kNormalHeight > screen.y() + screen.height()) top = screen.y() + screen.height() - kNormalHeight;
  }
  SwitchResult r;
  r.dockKeyboard = keyboardShown;
  // From here on both layouts share the steps: the row takes its height and top from playButton,
  // which each branch has already set.
  c["totalTimeLabel"].fontPt = c["runningTimeLabel"].fontPt;
  for (const char* n : {"pauseButton", "stopButton", "searchButton", "repeatButton", "shuffleButton", "openButton",
                        "volumeControlButton", "runningTimeLabel", "totalTimeLabel"})
    c[n].height = c["playButton"].height;
  // runningTimeLabel is left out of this list because its branch has set its top: level with the
  // row when compact, but on a second line at 630 when normal.
  for (const char* n : {"pauseButton", "stopButton", "searchButton", "repeatButton", "shuffleButton", "openButton",
                        "volumeControlButton", "totalTimeLabel"})
    c[n].top = c["playButton"].top;
  r.prepareTracks = !compact && trackPanelShown;
  return r;
}

// The buttons go to 11130, 11340 and 11550. When minimised, the width is left alone, and
// resizeWidth supplies it once the window is restored.
void MainLayout::openTrackPanel(bool minimised) {
  auto& c = controls_;
  if (!minimised) width = kWideWidth;
  c["trackPanelFrame"].visible = true;
  c["panelDivider"].visible = true;
  c["minimiseButton"].left = kWideMinimLeft;
  c["rollUpButton"].left = c["minimiseButton"].left + 210;
  c["closeButton"].left = c["rollUpButton"].left + 210;
}

void MainLayout::shutTrackPanel(bool minimised) {
  auto& c = controls_;
  if (!compact && width != kNormalWidth && !minimised) width = kNormalWidth;
  c["trackPanelFrame"].visible = false;
  c["panelDivider"].visible = false;
  // These repeat the constructor's lefts and must change together with them, or the buttons would
  // shift once the panel has been shut.
  c["minimiseButton"].left = 4645;
  c["rollUpButton"].left = 4857;
  c["closeButton"].left = 5070;
}

// Only the right edge is tested, and one that just touches the screen's edge counts as on it. On a
// 15360 wide screen, a wide window at 4000 would end at 15850, so it moves to 1755.
bool MainLayout::centreIfOffScreen(const QRect& screen) {
  if (left + width <= screen.x() + screen.width()) return false;
  left = screen.x() + (screen.width() - width) / 2;
  return true;
}

// A song gets the wide width in either layout; for other media, the compact window keeps the width
// it has.
int MainLayout::resizeWidth(Medium medium) const {
  if (medium == Medium::Song) return kWideWidth;
  return compact ? width : kNormalWidth;
}

QPoint startPosition(const QRect& screen, bool anotherInstance) {
  const int top = screen.y() + (anotherInstance ? 600 : 300);
  int left = screen.x() + (screen.width() - MainLayout::kWideWidth) / 2;
  // On a screen 9600 wide, centring gives -1125, which is raised to the screen's left edge.
  left = std::max(left, screen.x());
  return QPoint(left, top);
}
