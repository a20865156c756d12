#include "player/mainwindow/main_layout.h"

#include <algorithm>

MainLayout::MainLayout() {
  add("SSPanel1", "", 0, 15, 11820, 2370);
  add("cmdMenu", "SSPanel1", 50, 40, 210, 180);
  add("labCaption", "SSPanel1", 583, 60, 4155, 420, true, 11.25);
  add("ImgCaption", "SSPanel1", 1815, 60, 1560, 240);
  add("cmdMinim", "SSPanel1", 4645, 40, 210, 180);
  add("cmdBar", "SSPanel1", 4857, 40, 210, 180);
  add("cmdExit", "SSPanel1", 5070, 40, 210, 180);
  add("FraFile", "SSPanel1", 100, 270, 5120, 555);
  add("LabMIDI", "FraFile", 90, 195, 4950, 270);
  add("FraButtons", "SSPanel1", 100, 870, 5120, 980);
  add("cmdPlayList", "SSPanel1", 100, 1980, 855, 285);
  add("cmdInfo", "SSPanel1", 990, 1980, 855, 285);
  add("cmdKey", "SSPanel1", 1880, 1980, 855, 285);
  add("CmdNote", "SSPanel1", 2770, 1980, 855, 285);
  add("cmdShort", "SSPanel1", 3660, 1980, 855, 285);
  add("cmdTracks", "SSPanel1", 4562, 1980, 410, 285);
  add("ShpEdit", "SSPanel1", 5020, 2085, 105, 60);
  add("ImgQV", "SSPanel1", 40, 230, 140, 220, false);
  add("FraCaz", "SSPanel1", 0, 490, 200, 30, false);
  add("cmdTrucco", "SSPanel1", 120, 5000, 135, 210);
  add("Picture1", "SSPanel1", 5300, 40, 6465, 2280, false);
  add("FraVrt", "Picture1", 30, -100, 30, 2600, false);

  add("cmdPlay", "FraButtons", 90, 320, 360, 285);
  add("CmdPause", "FraButtons", 473, 320, 360, 285);
  add("cmdStop", "FraButtons", 856, 320, 360, 285);
  add("cmdApri", "FraButtons", 1239, 315, 360, 285);
  add("cmdSearch", "FraButtons", 1623, 315, 360, 285);
  add("cmdVol", "FraButtons", 2007, 315, 360, 285);
  add("cmdRepeat", "FraButtons", 2391, 315, 735, 285);
  add("cmdShuffle", "FraButtons", 3150, 315, 735, 285);
  add("shpPlay", "FraButtons", 218, 200, 105, 60);
  add("shpPause", "FraButtons", 601, 200, 105, 60);
  add("shpStop", "FraButtons", 984, 200, 105, 60);
  add("shpRep", "FraButtons", 2703, 200, 105, 60);
  add("ShpShuff", "FraButtons", 3465, 200, 105, 60);
  add("LabTot", "FraButtons", 3970, 320, 1050, 285, true, 8);
  add("LabRun", "FraButtons", 3970, 600, 1050, 285, true, 8);
  add("Slider1", "FraButtons", 90, 680, 3795, 225);
  add("cmdPlayList2", "FraButtons", 1200, 480, 855, 285, false, 6.75);
  add("cmdInfo2", "FraButtons", 2040, 480, 855, 285, false, 6.75);
  add("cmdKey2", "FraButtons", 2880, 435, 855, 285, false, 6.75);
  add("labMinim", "FraButtons", 3645, 130, 3360, 180, false, 6.75);
  add("cmdMinimSmall", "FraButtons", 4560, 150, 158, 150, false);
  add("cmdBarSmall", "FraButtons", 4725, 150, 158, 150, false);
  add("cmdExitSmall", "FraButtons", 4890, 150, 158, 150, false);
}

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

const ControlGeom& MainLayout::at(const QString& name) const {
  static const ControlGeom none;
  auto it = controls_.constFind(name);
  return it == controls_.constEnd() ? none : *it;
}

MainLayout::SwitchResult MainLayout::switchLayout(const QRect& screen, bool keyboardShown, bool trackPanelShown) {
  auto& c = controls_;
  // The flag changes first: the resize rule reads it while the size changes.
  if (!compact) {
    compact = true;
    for (const char* n : {"cmdBarSmall", "cmdMinimSmall", "cmdExitSmall", "labMinim", "ImgQV"}) c[n].visible = true;
    for (const char* n : {"cmdBar", "cmdMinim", "cmdExit", "FraFile", "Picture1", "FraVrt"}) c[n].visible = false;
    c["cmdMenu"].top = 30;
    c["cmdMenu"].left = 30;
    c["cmdMenu"].width = 120;
    c["cmdMenu"].height = 120;
    c["cmdPlay"].height = 230;
    c["cmdPlay"].top = 310;
    c["cmdRepeat"].width = 735;
    c["LabRun"].fontPt = 7;
    c["LabRun"].width = c["cmdRepeat"].width;
    c["LabTot"].width = c["LabRun"].width;
    c["LabRun"].top = c["cmdPlay"].top;
    c["LabRun"].left = c["LabTot"].left + c["LabTot"].width + c["cmdPlay"].left;
    width = kWideWidth;
    height = kCompactHeight;
    if (left + kWideWidth > screen.x() + screen.width()) left = screen.x() + screen.width() - kWideWidth;
    c["FraButtons"].left = 180;
    c["FraButtons"].top = -120;
    c["FraButtons"].height = height + 120;
    c["FraButtons"].width = width - 180;
    c["FraCaz"].visible = true;
    QString before = "LabRun";
    for (const char* n : {"cmdPlayList2", "cmdInfo2", "cmdKey2"}) {
      ControlGeom& g = c[n];
      g.height = c["cmdPlay"].height;
      g.top = c["cmdPlay"].top;
      g.width = QString(n) == "cmdPlayList2" ? c["LabRun"].width : c["cmdPlayList2"].width;
      g.left = c[before].left + c[before].width + c["cmdPlay"].left;
      g.visible = true;
      before = n;
    }
    // LabTot's Top before the final steps move it: this gives 340 on the first switch, 350 later.
    c["Slider1"].top = c["LabTot"].top + 20;
    c["Slider1"].left = c["cmdKey2"].left + c["cmdKey2"].width + c["cmdPlay"].left;
    c["Slider1"].width = 3100;
    c["labMinim"].left = c["Slider1"].left;
    c["cmdExitSmall"].left = width - c["cmdExitSmall"].width - 240;
    c["cmdBarSmall"].left = c["cmdExitSmall"].left - c["cmdBarSmall"].width - 10;
    c["cmdMinimSmall"].left = c["cmdBarSmall"].left - c["cmdMinimSmall"].width - 10;
  } else {
    compact = false;
    for (const char* n : {"cmdBarSmall", "cmdMinimSmall", "cmdExitSmall", "labMinim", "ImgQV"}) c[n].visible = false;
    for (const char* n : {"cmdBar", "cmdMinim", "cmdExit", "FraFile"}) c[n].visible = true;
    c["cmdMenu"].top = 40;
    c["cmdMenu"].left = 50;
    c["cmdMenu"].width = 210;
    c["cmdMenu"].height = 180;
    c["cmdPlay"].width = 360;
    c["cmdPlay"].height = 290;
    c["cmdPlay"].top = 330;
    for (const char* n : {"cmdPlayList2", "cmdKey2", "cmdInfo2", "FraCaz"}) c[n].visible = false;
    c["FraButtons"].left = 100;
    c["FraButtons"].top = 870;
    c["FraButtons"].height = 980;
    c["FraButtons"].width = 5120;
    c["cmdRepeat"].width = 735;
    c["LabRun"].top = 630;
    c["LabRun"].left = 3970;
    c["LabRun"].fontPt = 8;
    c["LabRun"].width = 1050;
    c["LabTot"].width = c["LabRun"].width;
    c["Slider1"].top = 690;
    c["Slider1"].left = 90;
    c["Slider1"].width = 3795;
    width = kNormalWidth;
    height = kNormalHeight;
    if (top + kNormalHeight > screen.y() + screen.height()) top = screen.y() + screen.height() - kNormalHeight;
  }
  SwitchResult r;
  r.dockKeyboard = keyboardShown;
  c["LabTot"].fontPt = c["LabRun"].fontPt;
  for (const char* n : {"CmdPause", "cmdStop", "cmdSearch", "cmdRepeat", "cmdShuffle", "cmdApri", "cmdVol", "LabRun",
                        "LabTot"})
    c[n].height = c["cmdPlay"].height;
  for (const char* n : {"CmdPause", "cmdStop", "cmdSearch", "cmdRepeat", "cmdShuffle", "cmdApri", "cmdVol", "LabTot"})
    c[n].top = c["cmdPlay"].top;
  r.prepareTracks = !compact && trackPanelShown;
  return r;
}

void MainLayout::openTrackPanel(bool minimised) {
  auto& c = controls_;
  if (!minimised) width = kWideWidth;
  c["Picture1"].visible = true;
  c["FraVrt"].visible = true;
  c["cmdMinim"].left = kWideMinimLeft;
  c["cmdBar"].left = c["cmdMinim"].left + 210;
  c["cmdExit"].left = c["cmdBar"].left + 210;
}

void MainLayout::shutTrackPanel(bool minimised) {
  auto& c = controls_;
  if (!compact && width != kNormalWidth && !minimised) width = kNormalWidth;
  c["Picture1"].visible = false;
  c["FraVrt"].visible = false;
  c["cmdMinim"].left = 4645;
  c["cmdBar"].left = 4857;
  c["cmdExit"].left = 5070;
}

bool MainLayout::centreIfOffScreen(const QRect& screen) {
  if (left + width <= screen.x() + screen.width()) return false;
  left = screen.x() + (screen.width() - width) / 2;
  return true;
}

int MainLayout::resizeWidth(Medium medium) const {
  if (medium == Medium::Song) return kWideWidth;
  return compact ? width : kNormalWidth;
}

QPoint Start_Position(const QRect& screen, bool anotherInstance) {
  const int top = screen.y() + (anotherInstance ? 600 : 300);
  int left = screen.x() + (screen.width() - MainLayout::kWideWidth) / 2;
  left = std::max(left, screen.x());
  return QPoint(left, top);
}
