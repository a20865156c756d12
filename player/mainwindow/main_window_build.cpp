#include "player/mainwindow/main_window.h"

// Making the main window's controls and its menu.
#include <QAbstractButton>
#include <QAction>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

#include "app/twips.h"
#include "player/mainwindow/main_window_lamps.h"
#include "player/mainwindow/position_slider.h"
#include "player/menus/option_commands.h"
#include "player/tracks/main_track_panel.h"
#include "windows/own_look.h"

namespace {
// Buttons with a latched look (the 3-D buttons of the window).
const char* const kThreeD[] = {
    "playButton",          "pauseButton",          "stopButton",      "openButton",     "searchButton",
    "volumeControlButton", "repeatButton",         "shuffleButton",   "playlistButton", "lyricsButton",
    "keyboardButton",      "notepadButton",        "shortcutsButton", "tracksButton",   "compactPlaylistButton",
    "compactLyricsButton", "compactKeyboardButton"};
// Picture buttons of the caption strip and their compact twins.
const char* const kPicture[] = {"menuButton",        "minimiseButton",        "rollUpButton",
                                "closeButton",       "compactMinimiseButton", "compactRollUpButton",
                                "compactCloseButton"};
// The compact layout's picture buttons, drawn in a smaller font.
const char* const kCompactPicture[] = {"compactMinimiseButton", "compactRollUpButton", "compactCloseButton"};
const char* const kLamps[] = {"playLamp", "pauseLamp", "stopLamp", "repeatLamp", "shuffleLamp", "trackModeLamp"};

QString pictureText(const QString& n) {
  if (n == "menuButton") return QStringLiteral("\u2261");
  if (n == "minimiseButton" || n == "compactMinimiseButton") return QStringLiteral("\u2013");
  return QStringLiteral("\u00d7");
}
// The transport row's buttons carry pictures rather than words.
QString transportText(const QString& n) {
  if (n == "playButton") return QStringLiteral("\u25b6");
  if (n == "pauseButton") return QStringLiteral("\u275a\u275a");
  if (n == "stopButton") return QStringLiteral("\u25a0");
  if (n == "openButton") return QStringLiteral("\u23cf");
  if (n == "searchButton") return QStringLiteral("?");
  if (n == "volumeControlButton") return QStringLiteral("\u266a");
  return QString();
}
}  // namespace

void MainWindow::build() {
  auto make = [this](const QString& name) -> QWidget* {
    const ControlGeom& g = layout_.at(name);
    QWidget* parent = g.parent.isEmpty() ? static_cast<QWidget*>(this) : controls_.value(g.parent);
    QWidget* w = nullptr;
    bool threeD = false, picture = false, lamp = false;
    for (const char* n : kThreeD) threeD |= name == n;
    for (const char* n : kPicture) picture |= name == n;
    for (const char* n : kLamps) lamp |= name == n;
    if (threeD) {
      auto* b = new QPushButton(parent);
      b->setCheckable(name != "playButton" && name != "pauseButton" && name != "stopButton");
      b->setFocusPolicy(Qt::TabFocus);
      b->setText(transportText(name));
      w = b;
    } else if (picture) {
      auto* b = new QToolButton(parent);
      // The roll-up picture is drawn rather than written: no face of the window's family holds the
      // glyph, and one borrowed from another face, shrunk to the button, shows too faint to read.
      if (name == "rollUpButton" || name == "compactRollUpButton")
        b->setIcon(ownCaptionGlyph(CaptionGlyph::RollUp));
      else
        b->setText(pictureText(name));
      b->setAutoRaise(false);
      bool compact = false;
      for (const char* n : kCompactPicture) compact |= name == n;
      if (compact) {
        QFont sf("Arial");
        sf.setPointSizeF(5);
        b->setFont(sf);
      }
      b->setFocusPolicy(Qt::NoFocus);
      w = b;
    } else if (name == "hiddenFocusButton") {
      w = new QPushButton(parent);
    } else if (name == "positionSlider") {
      auto* s = new PositionSlider(Qt::Horizontal, parent);
      s->setStyleSheet(ownSliderStyleSheet());
      // Opaque on the frame's own colour: the ten moves a second repaint the slider alone, not the
      // frame behind it as well.
      s->setAutoFillBackground(true);
      s->setRange(0, 0);
      w = s;
    } else if (lamp || name == "captionRule") {
      auto* fr = new QFrame(parent);
      fr->setAutoFillBackground(true);
      QPalette p = fr->palette();
      p.setColor(QPalette::Window, name == "captionRule" ? QColor(0x80, 0x80, 0x80) : kLightGrey);
      fr->setPalette(p);
      if (lamp) fr->setFrameStyle(QFrame::Box | QFrame::Plain);
      w = fr;
    } else if (name == "panelDivider") {
      auto* fr = new QFrame(parent);
      fr->setFrameStyle(QFrame::VLine | QFrame::Sunken);
      w = fr;
    } else if (name == "mainPanel" || name == "titleFrame" || name == "transportFrame" || name == "trackPanelFrame") {
      auto* fr = new QFrame(parent);
      if (name == "trackPanelFrame")
        fr->setFrameStyle(QFrame::NoFrame);  // the panel has no border of its own
      else
        fr->setFrameStyle(name == "mainPanel" ? (QFrame::Panel | QFrame::Raised) : (QFrame::Panel | QFrame::Sunken));
      fr->setLineWidth(name == "mainPanel" ? 2 : 1);
      // Frames are opaque: in the compact layout the transport frame covers the caption strip.
      fr->setAutoFillBackground(true);
      w = fr;
    } else {
      auto* l = new QLabel(parent);
      if (name == "totalTimeLabel" || name == "runningTimeLabel") {
        l->setAlignment(Qt::AlignCenter);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Opaque on the frame's own colour, as the slider: the elapsed time's change each second
        // repaints the label alone, not the frame behind it as well.
        l->setAutoFillBackground(true);
      }
      if (name == "songTitleLabel") l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
      if (name == "captionIcon") {
        l->setText(QStringLiteral("Quavermoor"));
        l->setAlignment(Qt::AlignCenter);
        QFont cf("Arial");
        cf.setPointSizeF(10);
        cf.setBold(true);
        cf.setItalic(true);
        l->setFont(cf);
      }
      if (name == "compactIcon") {
        l->setText(QStringLiteral("Q"));
        l->setAlignment(Qt::AlignCenter);
        QFont qf("Arial");
        qf.setBold(true);
        qf.setPointSizeF(7);
        l->setFont(qf);
      }
      if (name == "captionLabel" || name == "compactTitleLabel") {
        l->setAttribute(Qt::WA_TranslucentBackground);
        QFont lf("Arial");
        lf.setBold(true);
        lf.setItalic(name == "captionLabel");
        l->setFont(lf);
      }
      w = l;
    }
    w->setObjectName(name);
    controls_.insert(name, w);
    watch(w);
    return w;
  };
  for (const QString& name : layout_.order()) make(name);

  // The track panel fills trackPanelFrame once its controls are made; its thin left edge line stays
  // above it.
  tracks_ = new MainTrackPanel(engine_, *this, controls_.value("trackPanelFrame"));
  tracks_->onWidgetMade = [this](TrackPanelWidget& panel) { takeTrackPanelWidget(panel); };

  // What each surface answers to: mouse-down/up drags, double-click switches, drops open files.
  surfaces_[this] = Drag | Switch | Drop;
  surfaces_[controls_["mainPanel"]] = Switch;
  surfaces_[controls_["captionLabel"]] = Drag | Switch | Drop;
  surfaces_[controls_["captionIcon"]] = Drag | Switch;
  surfaces_[controls_["compactIcon"]] = Drag;
  surfaces_[controls_["titleFrame"]] = Drag | Switch | Drop;
  surfaces_[controls_["transportFrame"]] = DragCompactOnly | Switch | Drop;
  surfaces_[controls_["compactTitleLabel"]] = Drag | Switch;
  surfaces_[controls_["trackPanelFrame"]] = Switch | Drop;
  surfaces_[controls_["songTitleLabel"]] = Drop;
  surfaces_[controls_["totalTimeLabel"]] = Drop;
  surfaces_[controls_["runningTimeLabel"]] = Drop;
  watch(this);

  auto click = [this](const char* name, auto fn) {
    connect(static_cast<QAbstractButton*>(controls_.value(name)), &QAbstractButton::clicked, this, fn);
  };
  click("rollUpButton", [this] { rollUpButtonClicked(); });
  click("compactRollUpButton", [this] { rollUpButtonClicked(); });
  click("minimiseButton", [this] { minimiseButtonClicked(); });
  click("compactMinimiseButton", [this] { minimiseButtonClicked(); });
  click("closeButton", [this] { closeButtonClicked(); });
  click("compactCloseButton", [this] { closeButtonClicked(); });
  click("tracksButton", [this] { tracksButtonClicked(); });
  // The toggle row's buttons, carried out by the parts whose windows they show; the option
  // buttons are the window's own.
  const std::pair<const char*, MainWindowCommand> chosen[] = {
      {"playlistButton", MainWindowCommand::Playlist}, {"compactPlaylistButton", MainWindowCommand::Playlist},
      {"repeatButton", MainWindowCommand::Repeat},     {"shuffleButton", MainWindowCommand::Shuffle},
      {"lyricsButton", MainWindowCommand::Lyrics},       {"compactLyricsButton", MainWindowCommand::Lyrics},
      {"notepadButton", MainWindowCommand::Notepad},      {"keyboardButton", MainWindowCommand::Keyboard},
      {"compactKeyboardButton", MainWindowCommand::Keyboard}};
  for (const auto& [name, command] : chosen) click(name, [this, c = command] { emit commandChosen(c); });
  click("shortcutsButton", [this] { shortcutsButtonClicked(services_); });
  click("volumeControlButton", [this] { volumeControlButtonClicked(services_, *this); });
  click("menuButton", [this] {
    const QPoint at = layout_.compact ? twips::pointPx(30, 30) : twips::pointPx(50, 220);
    openMenu_->popup(mapToGlobal(at));
  });
}

void MainWindow::buildMenu() {
  openMenu_ = new QMenu(this);
  openMenu_->setObjectName("openMenu");
  auto act = [](QMenu* m, const char* name) {
    QAction* a = m->addAction(QString());
    a->setObjectName(name);
    return a;
  };
  auto sub = [](QMenu* m, const char* name) {
    QMenu* s = m->addMenu(QString());
    s->setObjectName(name);
    s->menuAction()->setObjectName(QString(name) + "_item");
    return s;
  };
  act(openMenu_, "openMidiItem");
  openMenu_->addSeparator();
  for (const char* n : {"openMp3Item", "openWmaItem", "openWaveItem", "openMediaItem", "openCdItem", "openAddressItem"})
    act(openMenu_, n);
  openMenu_->addSeparator();
  act(openMenu_, "searchItem");
  openMenu_->addSeparator();
  QMenu* fav = sub(openMenu_, "favouritesMenu");
  act(fav, "addFavouriteItem");
  act(fav, "organiseFavouritesItem");
  fav->addSeparator()->setObjectName("menusepf");
  act(fav, "favdummy")->setVisible(false);
  QMenu* rec = sub(openMenu_, "recentFilesMenu");
  act(rec, "recentFileItem")->setVisible(false);
  act(openMenu_, "clearRecentItem");  // after the recent files, beside them (the recent menu finds it)
  openMenu_->addSeparator();
  QMenu* opt = sub(openMenu_, "optionsMenu");
  for (const char* n : {"immediatePlayItem", "alwaysOnTopItem", "keyboardAtStartItem"}) act(opt, n)->setCheckable(true);
  opt->addSeparator();
  for (const char* n : {"soundSettingsItem", "volumeControlItem"}) act(opt, n);
  opt->addSeparator();
  act(opt, "fileTypesItem");
  openMenu_->addSeparator();
  QMenu* site = sub(openMenu_, "sitesMenu");
  act(site, "homePageItem");
  act(site, "downloadsItem");
  QMenu* help = sub(openMenu_, "menuhelp");
  act(help, "helpTopicsItem");
  act(help, "tooltipsItem")->setCheckable(true);
  help->addSeparator();
  act(help, "tipsAtStartItem");
  help->addSeparator();
  act(help, "aboutItem");
  openMenu_->addSeparator();
  connect(act(openMenu_, "fileclose"), &QAction::triggered, this, [this] { closeButtonClicked(); });

  // The items other parts carry out (the open items are the transport's, joined with it).
  const std::pair<const char*, MainWindowCommand> chosen[] = {
      {"openAddressItem", MainWindowCommand::OpenAddress},
      {"addFavouriteItem", MainWindowCommand::AddFavourite},
      {"organiseFavouritesItem", MainWindowCommand::OrganiseFavourites},
      {"clearRecentItem", MainWindowCommand::ClearRecent},
      {"fileTypesItem", MainWindowCommand::FileTypes},
      {"tooltipsItem", MainWindowCommand::ShowTooltips},
      {"tipsAtStartItem", MainWindowCommand::TipsAtStart},
      {"aboutItem", MainWindowCommand::About}};
  for (const auto& [name, command] : chosen)
    connect(action(name), &QAction::triggered, this, [this, c = command] { emit commandChosen(c); });
  // The options, with their check marks, and the sites: the window's own.
  auto own = [this](const char* name, auto command) {
    QAction* a = action(name);
    connect(a, &QAction::triggered, this, [a, command] { command(a); });
  };
  own("immediatePlayItem", [this](QAction* a) { immediatePlayItemClicked(services_, a); });
  own("alwaysOnTopItem", [this](QAction* a) { alwaysOnTopItemClicked(services_, this, a); });
  own("keyboardAtStartItem", [this](QAction* a) { keyboardAtStartItemClicked(services_, a); });
  own("soundSettingsItem", [this](QAction*) { soundSettingsItemClicked(services_); });
  own("volumeControlItem", [this](QAction*) { volumeControlItemClicked(services_); });
  own("homePageItem", [this](QAction*) { homePageItemClicked(services_); });
  own("downloadsItem", [this](QAction*) { downloadsItemClicked(services_); });
}
