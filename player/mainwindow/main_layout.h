#pragma once
// Geometry of the main window in twips, for both layouts. Plain data and rules, no widgets: the
// window applies it through the twips helper. Positions of controls inside a frame are relative to
// that frame.
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include "app/medium.h"

struct ControlGeom {
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  double fontPt = 0.0;   // 0: the window's font
  QString parent;        // "" (the window), "mainPanel", "titleFrame", "transportFrame" or "trackPanelFrame"
  QRect rect() const { return QRect(left, top, width, height); }
};

class MainLayout {
 public:
  static constexpr int kNormalWidth = 5355;
  static constexpr int kNormalHeight = 2400;
  static constexpr int kWideWidth = 11850;
  static constexpr int kCompactHeight = 520;

  MainLayout();  // the designed (normal) layout

  ControlGeom& operator[](const QString& name) { return controls_[name]; }
  const ControlGeom& at(const QString& name) const;
  bool has(const QString& name) const { return controls_.contains(name); }
  QStringList names() const { return controls_.keys(); }
  // Controls in creation order: parents before their children.
  const QStringList& order() const { return order_; }

  // The window's own place and size.
  int left = 0, top = 0, width = kNormalWidth, height = kNormalHeight;
  bool compact = false;

  struct SwitchResult {
    bool dockKeyboard = false;   // the keyboard window is to be placed again
    bool prepareTracks = false;  // the track panel is to be reopened
  };
  // The layout switch; `screen` is the available screen in twips.
  SwitchResult switchLayout(const QRect& screen, bool keyboardShown, bool trackPanelShown);

  // The track panel opens in the normal layout: the window widens (unless minimised), the panel
  // and its left edge line show, the caption buttons move to the wide window's right end.
  static constexpr int kWideMinimLeft = 11130;
  void openTrackPanel(bool minimised);
  // The track panel shuts: the panel hidden and the caption buttons back in the narrow place,
  // also in the compact layout (where they are hidden); the window narrows, in the normal layout
  // only and unless minimised.
  void shutTrackPanel(bool minimised);
  // A window whose right part is off the screen is centred on it; true when it moved.
  bool centreIfOffScreen(const QRect& screen);

  // Width that the resize rule gives a window that is not minimised.
  int resizeWidth(Medium medium) const;
  // Width of the background panel for the current window width.
  int panelWidth() const { return width == kNormalWidth ? 5410 : 12015; }

 private:
  void add(const QString& name, const QString& parent, int l, int t, int w, int h, bool visible = true,
           double font = 0.0);
  QMap<QString, ControlGeom> controls_;
  QStringList order_;
};

// Start place of the main window: Top 300 (600 for a second instance), Left centring the wide
// layout; kept on the screen so that a narrow screen does not hide its left part.
QPoint startPosition(const QRect& screen, bool anotherInstance);
