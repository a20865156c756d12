/*
 * Builds the main window from names: each entry of the layout's order becomes a widget whose class
 * and look depend on its name, and is recorded in controls_ under that name. The later steps of
 * build() find the widgets there again, to state which mouse and drop gestures a surface takes and
 * to connect clicks. Some clicks run the window's own handlers, others go out as a commandChosen
 * signal. buildMenu() follows the same plan with menu actions found by object name. It has to run
 * before the menu button is first clicked, because that handler opens menuOpen_.
 */
#include "player/mainwindow/techplay.h"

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
#include "player/mainwindow/position_slider.h"
#include "player/menus/option_commands.h"
#include "player/mainwindow/techplay_lamps.h"
#include "player/tracks/main_track_panel.h"
#include "app/own_look.h"

namespace {
// Buttons with a latched look (the 3-D buttons of the window).
const char* const kThreeD[] = {"cmdPlay",  "CmdPause",   "cmdStop",   "cmdApri",      "cmdSearch", "cmdVol",
                               "cmdRepeat", "cmdShuffle", "cmdPlayList", "cmdInfo",   "cmdKey",    "CmdNote",
                               "cmdShort", "cmdTracks",  "cmdPlayList2", "cmdInfo2",  "cmdKey2"};
// Picture buttons of the caption strip and their compact twins.
const char* const kPicture[] = {"cmdMenu", "cmdMinim", "cmdBar", "cmdExit", "cmdMinimSmall", "cmdBarSmall",
                                "cmdExitSmall"};
// The compact layout's picture buttons, drawn in a smaller font.
const char* const kCompactPicture[] = {"cmdMinimSmall", "cmdBarSmall", "cmdExitSmall"};
// Names are compared with case, here and in the lists above, so an entry must be spelt exactly as
// in the layout: "ShpShuff" is a lamp, while "shpShuff" would end up as a plain label.
const char* const kLamps[] = {"shpPlay", "shpPause", "shpStop", "shpRep", "ShpShuff", "ShpEdit"};

// The multiplication sign is the fallback. Of the names in kPicture it serves cmdExit and
// cmdExitSmall, and a new picture button would show it too until given a line here.
QString pictureText(const QString& n) {
  if (n == "cmdMenu") return QStringLiteral("\u2261");
  if (n == "cmdMinim" || n == "cmdMinimSmall") return QStringLiteral("\u2013");
  if (n == "cmdBar" || n == "cmdBarSmall") return QStringLiteral("\u25ad");
  return QStringLiteral("\u00d7");
}
// The transport row's buttons carry pictures rather than words.
QString transportText(const QString& n) {
  // The other eleven names in kThreeD, such as cmdRepeat, match nothing below and get an empty
  // text.
  if (n == "cmdPlay") return QStringLiteral("\u25b6");
  if (n == "CmdPause") return QStringLiteral("\u275a\u275a");
  if (n == "cmdStop") return QStringLiteral("\u25a0");
  if (n == "cmdApri") return QStringLiteral("\u23cf");
  if (n == "cmdSearch") return QStringLiteral("?");
  if (n == "cmdVol") return QStringLiteral("\u266a");
  return QString();
}
}  // namespace

void TechPlay::build() {
  auto make = [this](const QString& name) -> QWidget* {
    const ControlGeom& g = layout_.at(name);
    // A parent has to come before its children in the layout's order. value() gives null for a
    // name not yet recorded, and a widget made with a null parent becomes a separate window.
    QWidget* parent = g.parent.isEmpty() ? static_cast<QWidget*>(this) : controls_.value(g.parent);
    QWidget* w = nullptr;
    bool threeD = false, picture = false, lamp = false;
    for (const char* n : kThreeD) threeD |= name == n;
    for (const char* n : kPicture) picture |= name == n;
    for (const char* n : kLamps) lamp |= name == n;
    if (threeD) {
      auto* b = new QPushButton(parent);
      // Play, pause and stop keep no checked state of their own. The others flip theirs on a
      // click, before clicked() is emitted, so a handler already sees the new state.
      b->setCheckable(name != "cmdPlay" && name != "CmdPause" && name != "cmdStop");
      // Reached with the Tab key, but a mouse click leaves the focus where it was.
      b->setFocusPolicy(Qt::TabFocus);
      b->setText(transportText(name));
      w = b;
    } else if (picture) {
      auto* b = new QToolButton(parent);
      b->setText(pictureText(name));
      b->setAutoRaise(false);
      bool compact = false;
      // This list is read only inside the picture branch, so a compact button has to stand in
      // kPicture as well to get the small font.
      for (const char* n : kCompactPicture) compact |= name == n;
      if (compact) {
        QFont sf("Arial");
        sf.setPointSizeF(5);
        b->setFont(sf);
      }
      b->setFocusPolicy(Qt::NoFocus);
      w = b;
    } else if (name == "cmdTrucco") {
      w = new QPushButton(parent);
    } else if (name == "Slider1") {
      auto* s = new PositionSlider(Qt::Horizontal, parent);
      s->setStyleSheet(Own_Slider_Style_Sheet());
      // Opaque on the frame's own colour: the ten moves a second repaint the slider alone, not the
      // frame behind it as well.
      s->setAutoFillBackground(true);
      // With an empty range the slider stays at 0: setting 37 now would be clamped to 0. A real
      // range has to be set before a position can show.
      s->setRange(0, 0);
      w = s;
    } else if (lamp || name == "FraCaz") {
      auto* fr = new QFrame(parent);
      fr->setAutoFillBackground(true);
      QPalette p = fr->palette();
      // The fill comes from the palette's Window colour, so recolouring such a frame means
      // changing its palette, as done here. Lamps start out light grey.
      p.setColor(QPalette::Window, name == "FraCaz" ? QColor(0x80, 0x80, 0x80) : kLightGrey);
      fr->setPalette(p);
      if (lamp) fr->setFrameStyle(QFrame::Box | QFrame::Plain);
      w = fr;
    } else if (name == "FraVrt") {
      auto* fr = new QFrame(parent);
      fr->setFrameStyle(QFrame::VLine | QFrame::Sunken);
      w = fr;
    } else if (name == "SSPanel1" || name == "FraFile" || name == "FraButtons" || name == "Picture1") {
      auto* fr = new QFrame(parent);
      if (name == "Picture1")
        fr->setFrameStyle(QFrame::NoFrame);  // the panel has no border of its own
      else
        fr->setFrameStyle(name == "SSPanel1" ? (QFrame::Panel | QFrame::Raised) : (QFrame::Panel | QFrame::Sunken));
      // Only SSPanel1 gets the thicker edge of 2. On Picture1 the width shows nothing, since it
      // has no frame to draw.
      fr->setLineWidth(name == "SSPanel1" ? 2 : 1);
      // Frames are opaque: in the compact layout the transport frame covers the caption strip.
      fr->setAutoFillBackground(true);
      w = fr;
    } else {
      // Names that matched no branch above end here, so a misspelt or new name gives an empty
      // label and no error.
      auto* l = new QLabel(parent);
      if (name == "LabTot" || name == "LabRun") {
        l->setAlignment(Qt::AlignCenter);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Opaque on the frame's own colour, as the slider: the elapsed time's change each second
        // repaints the label alone, not the frame behind it as well.
        l->setAutoFillBackground(true);
      }
      if (name == "LabMIDI") l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
      if (name == "ImgCaption") {
        l->setText(QStringLiteral("Quavermoor"));
        l->setAlignment(Qt::AlignCenter);
        QFont cf("Arial");
        cf.setPointSizeF(10);
        cf.setBold(true);
        cf.setItalic(true);
        l->setFont(cf);
      }
      if (name == "ImgQV") {
        l->setText(QStringLiteral("Q"));
        l->setAlignment(Qt::AlignCenter);
        QFont qf("Arial");
        qf.setBold(true);
        qf.setPointSizeF(7);
        l->setFont(qf);
      }
      if (name == "labCaption" || name == "labMinim") {
        l->setAttribute(Qt::WA_TranslucentBackground);
        QFont lf("Arial");
        lf.setBold(true);
        lf.setItalic(name == "labCaption");
        l->setFont(lf);
      }
      w = l;
    }
    w->setObjectName(name);
    // Recording the widget at once is what lets names later in the order find it as their parent.
    controls_.insert(name, w);
    watch(w);
    return w;
  };
  // Qt stacks later siblings above earlier ones, so this order also decides which of two
  // overlapping controls covers the other, until one is raised or lowered.
  for (const QString& name : layout_.order()) make(name);

  // The track panel fills Picture1 once its controls are made; its thin left edge line stays
  // above it.
  tracks_ = new MainTrackPanel(engine_, *this, controls_.value("Picture1"));
  // Set once the constructor has returned, so the callback hears of panel widgets made from here
  // on.
  tracks_->onWidgetMade = [this](TrackPanelWidget& panel) { takeTrackPanelWidget(panel); };

  // What each surface answers to: mouse-down/up drags, double-click switches, drops open files.
  surfaces_[this] = Drag | Switch | Drop;
  // Unlike value(), the brackets add a null entry for a missing name, so the names used here must
  // all be in the layout.
  surfaces_[controls_["SSPanel1"]] = Switch;
  surfaces_[controls_["labCaption"]] = Drag | Switch | Drop;
  surfaces_[controls_["ImgCaption"]] = Drag | Switch;
  surfaces_[controls_["ImgQV"]] = Drag;
  surfaces_[controls_["FraFile"]] = Drag | Switch | Drop;
  // Since this frame covers the caption strip in the compact layout, it has to offer the dragging
  // there that the caption otherwise gives.
  surfaces_[controls_["FraButtons"]] = DragCompactOnly | Switch | Drop;
  surfaces_[controls_["labMinim"]] = Drag | Switch;
  surfaces_[controls_["Picture1"]] = Switch | Drop;
  surfaces_[controls_["LabMIDI"]] = Drop;
  surfaces_[controls_["LabTot"]] = Drop;
  surfaces_[controls_["LabRun"]] = Drop;
  watch(this);

  // The cast is not checked at run time. Pass only names that make() turned into a push or tool
  // button; a label's name would compile and then be undefined behaviour.
  auto click = [this](const char* name, auto fn) {
    connect(static_cast<QAbstractButton*>(controls_.value(name)), &QAbstractButton::clicked, this, fn);
  };
  // The full and compact twins share one handler, so a change to it holds in both layouts.
  click("cmdBar", [this] { cmdBar_Click(); });
  click("cmdBarSmall", [this] { cmdBar_Click(); });
  click("cmdMinim", [this] { cmdMinim_Click(); });
  click("cmdMinimSmall", [this] { cmdMinim_Click(); });
  click("cmdExit", [this] { cmdExit_Click(); });
  click("cmdExitSmall", [this] { cmdExit_Click(); });
  click("cmdTracks", [this] { cmdTracks_Click(); });
  // The toggle row's buttons, carried out by the parts whose windows they show; the option
  // buttons are the window's own.
  const std::pair<const char*, MainWindowCommand> chosen[] = {
      {"cmdPlayList", MainWindowCommand::Playlist}, {"cmdPlayList2", MainWindowCommand::Playlist},
      {"cmdRepeat", MainWindowCommand::Repeat},     {"cmdShuffle", MainWindowCommand::Shuffle},
      {"cmdInfo", MainWindowCommand::Lyrics},       {"cmdInfo2", MainWindowCommand::Lyrics},
      {"CmdNote", MainWindowCommand::Notepad},      {"cmdKey", MainWindowCommand::Keyboard},
      {"cmdKey2", MainWindowCommand::Keyboard}};
  // The command is copied into the handler, because the array it comes from is gone by the time a
  // button is clicked.
  for (const auto& [name, command] : chosen) click(name, [this, c = command] { emit commandChosen(c); });
  click("cmdShort", [this] { cmdShort_Click(tm_); });
  click("cmdVol", [this] { cmdVol_Click(tm_, *this); });
  click("cmdMenu", [this] {
    // The offset is in twips from the window's top left corner. At 96 dots an inch 15 twips make a
    // pixel, so 30 is 2 pixels and 220 is nearly 15.
    const QPoint at = layout_.compact ? twips::pointPx(30, 30) : twips::pointPx(50, 220);
    // popup() wants screen coordinates, hence the mapping, and it returns at once without waiting
    // for a choice.
    menuOpen_->popup(mapToGlobal(at));
  });
}

// Makes the whole menu tree first and connects it afterwards, since action() can only find items
// that exist. Items get empty texts here, so the object name is what identifies them.
void TechPlay::buildMenu() {
  menuOpen_ = new QMenu(this);
  menuOpen_->setObjectName("menuOpen");
  auto act = [](QMenu* m, const char* name) {
    QAction* a = m->addAction(QString());
    a->setObjectName(name);
    return a;
  };
  auto sub = [](QMenu* m, const char* name) {
    QMenu* s = m->addMenu(QString());
    s->setObjectName(name);
    // The entry that opens a submenu is an action apart from the submenu itself, so it gets its
    // own name: "Menufav" is the menu and "Menufav_item" its entry.
    s->menuAction()->setObjectName(QString(name) + "_item");
    return s;
  };
  act(menuOpen_, "fileMidi");
  menuOpen_->addSeparator();
  for (const char* n : {"fileMP3", "fileWMA", "fileWave", "fileMultim", "fileCD", "fileURL"}) act(menuOpen_, n);
  menuOpen_->addSeparator();
  act(menuOpen_, "mnuSearch");
  menuOpen_->addSeparator();
  QMenu* fav = sub(menuOpen_, "Menufav");
  act(fav, "Favadd");
  act(fav, "Favorg");
  fav->addSeparator()->setObjectName("menusepf");
  // While this item is hidden and nothing follows it, the separator above comes last, and Qt by
  // default leaves out a trailing separator.
  act(fav, "favdummy")->setVisible(false);
  QMenu* rec = sub(menuOpen_, "fileRec");
  act(rec, "mnuDummy")->setVisible(false);
  act(menuOpen_, "optClear");  // after the recent files, beside them (the recent menu finds it)
  menuOpen_->addSeparator();
  QMenu* opt = sub(menuOpen_, "MenuOpt");
  // Qt flips a checkable action's mark before it emits triggered(), so the handlers connected
  // below find the new state in the action they are given.
  for (const char* n : {"OptPlay", "Opttop", "optKey"}) act(opt, n)->setCheckable(true);
  opt->addSeparator();
  for (const char* n : {"optMM", "optVol"}) act(opt, n);
  opt->addSeparator();
  act(opt, "optLink");
  menuOpen_->addSeparator();
  QMenu* site = sub(menuOpen_, "Helpsite");
  act(site, "HelpInternet");
  act(site, "Helpdown");
  QMenu* help = sub(menuOpen_, "menuhelp");
  act(help, "HelpTL");
  act(help, "Helptool")->setCheckable(true);
  help->addSeparator();
  act(help, "mnuStartTips");
  help->addSeparator();
  act(help, "HelpAbout");
  menuOpen_->addSeparator();
  // Closing from the menu runs the same handler as the two exit buttons.
  connect(act(menuOpen_, "fileclose"), &QAction::triggered, this, [this] { cmdExit_Click(); });

  // The items other parts carry out (the open items are the transport's, joined with it).
  const std::pair<const char*, MainWindowCommand> chosen[] = {
      {"fileURL", MainWindowCommand::OpenAddress},       {"Favadd", MainWindowCommand::AddFavourite},
      {"Favorg", MainWindowCommand::OrganiseFavourites}, {"optClear", MainWindowCommand::ClearRecent},
      {"optLink", MainWindowCommand::FileTypes},         {"Helptool", MainWindowCommand::ShowTooltips},
      {"mnuStartTips", MainWindowCommand::TipsAtStart},  {"HelpAbout", MainWindowCommand::About}};
  for (const auto& [name, command] : chosen)
    connect(action(name), &QAction::triggered, this, [this, c = command] { emit commandChosen(c); });
  // The options, with their check marks, and the sites: the window's own.
  auto own = [this](const char* name, auto command) {
    QAction* a = action(name);
    connect(a, &QAction::triggered, this, [a, command] { command(a); });
  };
  own("OptPlay", [this](QAction* a) { OptPlay_Click(tm_, a); });
  own("Opttop", [this](QAction* a) { Opttop_Click(tm_, this, a); });
  own("optKey", [this](QAction* a) { optKey_Click(tm_, a); });
  own("optMM", [this](QAction*) { optMM_Click(tm_); });
  own("optVol", [this](QAction*) { optVol_Click(tm_); });
  own("HelpInternet", [this](QAction*) { HelpInternet_Click(tm_); });
  own("Helpdown", [this](QAction*) { Helpdown_Click(tm_); });
}
