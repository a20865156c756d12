// The program on a dark desktop (a dark Fusion palette, offscreen): each of its own windows is
// rendered, and every text, arrow and groove in it is measured against what lies behind it on
// the rendered picture; the transport buttons look different enabled and disabled. Under each
// desktop style, every text box, drop-down list and list of every window the program opens leaves
// its text the room a line of its font needs.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTableView>
#include <QTextEdit>
#include <cmath>
#include <functional>
#include <map>
#include <gtest/gtest.h>

#include "app/shared_procs.h"
#include "companions/notepad/notepad_window.h"
#include "companions/keyboard/keyboard_window.h"
#include "companions/lyrics/lyrics_window.h"
#include "companions/picker/instrument_picker_window.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "player/mainwindow/main_window.h"
#include "player/save_song/save_song_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_window.h"
#include "list_window_table.h"
#include "program/wire_save_song.h"
#include "program_run.h"
#include "support/smf_builder.h"
#include "windows/help_window.h"
#include "windows/own_look.h"

namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double luminance(QRgb c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a part of the picture shows: its commonest colour (the ground) and, of the others, the one
// that stands out from it most (the ink of its text, arrow or groove).
struct Inked {
  QRgb ground = 0, ink = 0;
  double ratio = 1;
};
Inked inkOf(const QImage& picture, const QRect& area) {
  std::map<QRgb, int> counts;
  const QRect r = area.intersected(picture.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++counts[picture.pixel(x, y) | 0xFF000000u];
  Inked out;
  int most = -1;
  for (const auto& [c, n] : counts)
    if (n > most) most = n, out.ground = c;
  for (const auto& [c, n] : counts) {
    const double k = contrast(c, out.ground);
    if (k > out.ratio) out.ratio = k, out.ink = c;
  }
  return out;
}

QPalette darkPalette() {
  QPalette p;
  const QColor window(0x35, 0x35, 0x35), base(0x20, 0x20, 0x20), text(0xEE, 0xEE, 0xEE);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool off = g == QPalette::Disabled;
    p.setColor(g, QPalette::Window, window);
    p.setColor(g, QPalette::WindowText, off ? QColor(0x7F, 0x7F, 0x7F) : text);
    p.setColor(g, QPalette::Base, base);
    p.setColor(g, QPalette::AlternateBase, window);
    p.setColor(g, QPalette::Text, off ? QColor(0x7F, 0x7F, 0x7F) : text);
    p.setColor(g, QPalette::Button, window);
    p.setColor(g, QPalette::ButtonText, off ? QColor(0x7F, 0x7F, 0x7F) : text);
    p.setColor(g, QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(g, QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    p.setColor(g, QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(g, QPalette::Dark, QColor(0x23, 0x23, 0x23));
    p.setColor(g, QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    p.setColor(g, QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    p.setColor(g, QPalette::HighlightedText, Qt::black);
    p.setColor(g, QPalette::ToolTipBase, base);
    p.setColor(g, QPalette::ToolTipText, text);
  }
  return p;
}

// The desktop's style (and, for Fusion, a dark palette as a colour scheme gives it) for one test,
// put back after it. A style sets its own palette as it becomes the desktop's (Adwaita-Dark a dark
// one), as it does when the desktop names it.
struct DarkDesktop {
  QPalette before = QApplication::palette();
  QString style = QApplication::style()->name();
  explicit DarkDesktop(const QString& desktopStyle = QStringLiteral("Fusion")) {
    QApplication::setStyle(QStyleFactory::create(desktopStyle));
    if (desktopStyle == QLatin1String("Fusion")) QApplication::setPalette(darkPalette());
  }
  ~DarkDesktop() {
    QApplication::setPalette(before);
    QApplication::setStyle(QStyleFactory::create(style));
  }
};

// The styles a desktop may name, with the package that brings each (empty: built in).
struct DesktopStyle {
  const char* name;
  const char* package;
};
constexpr DesktopStyle kDesktopStyles[] = {
    {"Fusion", ""}, {"Adwaita", "adwaita-qt6"}, {"Adwaita-Dark", "adwaita-qt6"}, {"Breeze", "a Qt 6 Breeze style"}};

bool styleInstalled(const char* name) {
  return QStyleFactory::keys().contains(QLatin1String(name), Qt::CaseInsensitive);
}

QString writeSong(FakeDeviceProgram& run, const QString& name, const QByteArray& bytes) {
  const QString path = qvtest::tempPath("dark/" + name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  f.close();
  run.playable(path);
  return path;
}

// Every text, picture, arrow and groove of `window` shown enabled, as the rendered window shows it.
// Returns the names of the parts measured.
QStringList expectEveryPartReads(QWidget& window, const char* name) {
  const QImage picture = window.grab().toImage();
  QStringList measured;
  EXPECT_FALSE(picture.isNull()) << name;
  if (picture.isNull()) return measured;
  const double scale = picture.width() / double(std::max(1, window.width()));
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window) || !w->isEnabled() || w->width() < 4 || w->height() < 4) continue;
    QRect area(w->mapTo(&window, QPoint(0, 0)), w->size());
    double needed = 0;
    QString what;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (!l->text().trimmed().isEmpty()) needed = 4.5, what = l->text();
      else if (!l->pixmap().isNull()) needed = 3, what = "picture";
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (!b->text().trimmed().isEmpty()) needed = 4.5, what = b->text();
      else if (!b->icon().isNull()) needed = 3, what = "icon";
      // Inside the bevel: what is measured is the button's text or picture, not its edge.
      const int inset = std::min(3, std::min(w->width(), w->height()) / 4);
      area.adjust(inset, inset, -inset, -inset);
    } else if (qobject_cast<QAbstractSlider*>(w)) {
      // The groove away from the handle (at its lowest place) and, for a scroll bar, its arrows.
      if (qobject_cast<QScrollBar*>(w)) {
        needed = 3, what = "scroll bar arrows";
      } else if (auto* slider = qobject_cast<QSlider*>(w)) {
        // The longer side of the groove beside the handle.
        QStyleOptionSlider opt;
        opt.initFrom(slider);
        opt.orientation = slider->orientation();
        opt.minimum = slider->minimum();
        opt.maximum = slider->maximum();
        opt.sliderPosition = opt.sliderValue = slider->value();
        opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
        needed = 3, what = "slider groove";
        const QPoint at = area.topLeft();
        if (handle.left() > slider->width() - handle.right())
          area = QRect(at, QSize(std::max(1, handle.left() - 1), area.height()));
        else
          area = QRect(at + QPoint(handle.right() + 2, 0), QSize(std::max(1, area.width() - handle.right() - 2), area.height()));
      }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
      if (!e->toPlainText().trimmed().isEmpty()) needed = 4.5, what = e->toPlainText().left(20);
      area = QRect(e->viewport()->mapTo(&window, QPoint(0, 0)), e->viewport()->size());
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
      if (!e->toPlainText().trimmed().isEmpty()) needed = 4.5, what = e->toPlainText().left(20);
      area = QRect(e->viewport()->mapTo(&window, QPoint(0, 0)), e->viewport()->size());
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
      if (v->model() && v->model()->rowCount() > 0) needed = 4.5, what = "list";
      area = QRect(v->viewport()->mapTo(&window, QPoint(0, 0)), v->viewport()->size());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      if (!c->currentText().trimmed().isEmpty()) needed = 4.5, what = c->currentText();
    }
    if (needed == 0) continue;
    const QRect px(QPoint(int(area.left() * scale), int(area.top() * scale)),
                   QSize(int(area.width() * scale), int(area.height() * scale)));
    const Inked k = inkOf(picture, px);
    measured << w->objectName();
    EXPECT_GE(k.ratio, needed) << name << " / " << qPrintable(w->objectName()) << " (" << qPrintable(what)
                               << "): ink " << std::hex << k.ink << " on " << k.ground << std::dec;
  }
  EXPECT_FALSE(measured.isEmpty()) << name;
  return measured;
}

}  // namespace

// Every own window rendered on a desktop of the style given: each part reads, and the transport
// buttons look different enabled and disabled.
void expectOwnWindowsRead(const QString& desktopStyle) {
  DarkDesktop dark(desktopStyle);
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");  // the track panel, with its grid and arrows
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  qvtest::TrackBytes t;
  t.meta(0, 2, "(c) dark tests").program(0, 1, 33).program(0, 2, 0);
  for (const char* w : {"Tan", "to ", "can", "tar"}) t.meta(0, 5, w).on(0, 1, 60).off(48, 1, 60);
  t.on(0, 2, 64).off(48, 2, 64).end();
  run.program->openMediaFile(writeSong(run, "dark.mid", qvtest::song(1, 96, {t})), OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  if (!run.program->lyricsWindowOf() || !run.program->lyricsWindowOf()->isVisible())
    main.button(QStringLiteral("lyricsButton"))->click();
  main.trackPanel()->host().showInstrumentPicker(1, 33);

  struct Own {
    const char* name;
    QWidget* window;
  };
  const Own windows[] = {
      {"main window", &main},
      {"playlist window", run.program->playlistWindowOf()},
      {"keyboard window", run.program->keyboardWindowOf()},
      {"lyrics window", run.program->lyricsWindowOf()},
      {"instrument picker", run.program->instrumentPicker()->window()},
  };
  const QPalette own = ownWindowPalette();
  for (const Own& o : windows) {
    ASSERT_NE(o.window, nullptr) << o.name;
    ASSERT_TRUE(o.window->isVisible()) << o.name;
    // One palette of the program's own, not the desktop's dark one nor a mix of both.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText,
                                     QPalette::Base, QPalette::Text, QPalette::Light, QPalette::Dark})
      for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Disabled})
        EXPECT_EQ(o.window->palette().color(g, role), own.color(g, role)) << o.name << " role " << role << " group " << g;
    const QStringList measured = expectEveryPartReads(*o.window, o.name);
    // The parts named in the complaint were among those measured.
    if (o.window == &main) {
      for (const char* part : {"positionSlider", "trackVolumeSlider", "speedBar", "playButton", "repeatButton"})
        EXPECT_TRUE(measured.contains(QLatin1String(part))) << part << " not measured: " << qPrintable(measured.join(' '));
    }
  }

  // The transport buttons: enabled and disabled look different.
  for (const char* name : {"playButton", "pauseButton", "stopButton"}) {
    QAbstractButton* b = main.button(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    const bool was = b->isEnabled();
    b->setEnabled(true);
    // The glyph's colour: in the middle of the face, the one farthest from the face beside it.
    const QRect middle = b->rect().adjusted(b->width() / 4, b->height() / 4, -b->width() / 4, -b->height() / 4);
    auto glyphOf = [&] {
      const QImage image = b->grab().toImage();
      const double scale = image.width() / double(std::max(1, b->width()));
      Inked k;
      k.ground = image.pixel(int(4 * scale), int(b->height() / 2 * scale)) | 0xFF000000u;
      const QRect r(QPoint(int(middle.left() * scale), int(middle.top() * scale)),
                    QSize(int(middle.width() * scale), int(middle.height() * scale)));
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          const QRgb c = image.pixel(x, y) | 0xFF000000u;
          if (contrast(c, k.ground) > k.ratio) k.ratio = contrast(c, k.ground), k.ink = c;
        }
      return k;
    };
    const Inked on = glyphOf();
    b->setEnabled(false);
    const Inked off = glyphOf();
    b->setEnabled(was);
    EXPECT_GE(on.ratio, 4.5) << name;
    EXPECT_GE(contrast(on.ink, off.ink), 2.0) << name << std::hex << ": enabled ink " << on.ink << " on " << on.ground << ", disabled " << off.ink << " on "
        << off.ground;
  }
  main.closeButtonClicked();
}

class OwnWindows : public testing::TestWithParam<DesktopStyle> {};

TEST_P(OwnWindows, EveryOwnWindowReadsAndKeepsOnePaletteOfItsOwn) {
  const DesktopStyle& style = GetParam();
  if (!styleInstalled(style.name)) GTEST_SKIP() << "the style " << style.name << " is not installed (" << style.package << ")";
  expectOwnWindowsRead(QLatin1String(style.name));
}

INSTANTIATE_TEST_SUITE_P(DarkDesktop, OwnWindows, testing::ValuesIn(kDesktopStyles),
                         [](const testing::TestParamInfo<DesktopStyle>& info) {
                           return QString::fromLatin1(info.param.name).remove(QLatin1Char('-')).toStdString();
                         });

// What a dialog of the desktop's opened by the program shows: its ground (the commonest colour of
// the rendered window), and for a message box its icon.
struct SeenDialog {
  QString name;
  QRgb ground = 0;
  bool icon = false;
  QSize buttonSize;
};

// Runs `open` and looks at the modal window it opens, closing it.
SeenDialog seeModal(const std::function<void()>& open) {
  SeenDialog seen;
  bool looked = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || looked) return;
    looked = true;
    seen.name = w->metaObject()->className();
    seen.ground = w->palette().color(QPalette::Active, QPalette::Window).rgb() | 0xFF000000u;
    // A message box is mostly its ground: as rendered, it is the palette's.
    if (qobject_cast<QMessageBox*>(w)) seen.ground = inkOf(w->grab().toImage(), w->rect()).ground;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      seen.icon = !box->iconPixmap().isNull();
      if (QAbstractButton* b = box->buttons().value(0)) seen.buttonSize = b->size();
    }
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    else w->close();
  });
  poll.start();
  open();
  poll.stop();
  EXPECT_TRUE(looked) << "no modal window opened";
  return seen;
}

class DesktopDialogs : public testing::TestWithParam<DesktopStyle> {};

// One program, one look: the message boxes, the file dialog and the Search window all follow the
// desktop, whichever window they are opened from, and a box that reports a failure carries its icon.
TEST_P(DesktopDialogs, FollowTheDesktopWhereverTheyAreOpenedFrom) {
  const DesktopStyle& style = GetParam();
  if (!styleInstalled(style.name)) GTEST_SKIP() << "the style " << style.name << " is not installed (" << style.package << ")";
  DarkDesktop dark{QLatin1String(style.name)};
  FakeDeviceProgram run;
  run.start({});
  run.services.setMessageBoxes(std::make_unique<QtMessageBoxes>());
  run.services.setFileDialogs(std::make_unique<QtFileDialogs>());
  MainWindow& main = *run.program->mainWindow();
  const QRgb desktop = QApplication::palette().color(QPalette::Active, QPalette::Window).rgb() | 0xFF000000u;

  run.mixer->fail = true;
  const SeenDialog noMixer = seeModal([&] { startVolumeControl(run.services); });
  run.opener->success = true;
  openUrl(run.services, QStringLiteral("https://example.org/"));
  const SeenDialog noBrowser = seeModal([&] { run.opener->failLater(); });
  const SeenDialog fileDialog = seeModal([&] {
    FileDialogRequest req;
    req.parent = &main;
    req.mode = FileDialogMode::ExistingFile;
    run.services.fileDialogs().getOpen(req);
  });
  const SeenDialog search = seeModal([&] { run.program->transport()->openSearch(); });

  for (const SeenDialog* d : {&noMixer, &noBrowser, &fileDialog, &search})
    EXPECT_EQ(d->ground, desktop) << qPrintable(d->name) << std::hex << ": ground " << d->ground << ", the desktop's " << desktop;
  EXPECT_TRUE(noMixer.icon);
  EXPECT_TRUE(noBrowser.icon);
  EXPECT_EQ(noMixer.buttonSize, noBrowser.buttonSize);   // the same box, opened on the main window or not
  main.closeButtonClicked();
}

INSTANTIATE_TEST_SUITE_P(DarkDesktop, DesktopDialogs, testing::ValuesIn(kDesktopStyles),
                         [](const testing::TestParamInfo<DesktopStyle>& info) {
                           return QString::fromLatin1(info.param.name).remove(QLatin1Char('-')).toStdString();
                         });

namespace {
// The room in which a text box draws its line of text: inside the style's frame and padding and
// the box's own margins, as the box lays its text out.
QRect lineEditTextRoom(const QLineEdit& e) {
  QStyleOptionFrame opt;
  opt.initFrom(&e);
  opt.rect = e.rect();
  opt.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &e) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  if (e.isReadOnly()) opt.state |= QStyle::State_ReadOnly;
  return e.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &e).marginsRemoved(e.textMargins());
}
// The same for a closed drop-down list: the field its current text is drawn in.
QRect comboTextRoom(const QComboBox& c) {
  QStyleOptionComboBox opt;
  opt.initFrom(&c);
  opt.editable = c.isEditable();
  opt.frame = c.hasFrame();
  opt.currentText = c.currentText();
  opt.iconSize = c.iconSize();
  opt.subControls = QStyle::SC_All;
  return c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c);
}

// The least height of a room that shows a line of `font` whole, drawn as the styles draw it (the
// font's line centred in the room, a text box rounding up where the others round down): the ink
// of capitals, ascenders, descenders and underscores, as a file or instrument name may hold them.
int roomNeeded(const QFont& font, bool lineEdit) {
  const QFontMetrics fm(font);
  const QRect ink = fm.tightBoundingRect(QStringLiteral("Mbdfhklgjpqy_|()"));
  for (int h = 1;; ++h) {
    const int lineTop = lineEdit ? (h - fm.height() + 1) / 2 : (h - fm.height()) / 2;
    const int baseline = lineTop + fm.ascent();
    if (baseline + ink.top() >= 0 && baseline + ink.bottom() <= h - 1) return h;
  }
}

// Every text box, drop-down list and list of `window` whose text does not show whole in the style
// it is drawn with: the room the style leaves it is lower than a line of its font needs, or the
// list cannot show one whole row. Each as "window / control: height < needed".
QStringList tooShortForTheirText(QWidget& window, const QString& name) {
  QStringList out;
  auto note = [&](QWidget* w, const QString& what, int height, int needed) {
    if (height < needed)
      out << QStringLiteral("%1 / %2%3: %4 < %5")
                 .arg(name,
                      w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
                      what)
                 .arg(height)
                 .arg(needed);
  };
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->window() != &window || !w->isVisibleTo(&window)) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w))
      note(w, QString(), lineEditTextRoom(*e).height(), roomNeeded(e->font(), true));
    if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
      note(w, QString(), comboTextRoom(*c).height(), roomNeeded(c->font(), false));
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
      const QModelIndex root = v->rootIndex();
      const int rows = std::min(v->model()->rowCount(root), 40);
      for (int r = 0; r < rows; ++r) {
        const QModelIndex i = v->model()->index(r, 0, root);
        const QRect rect = v->visualRect(i);
        if (rect.isEmpty()) continue;
        const QVariant f = i.data(Qt::FontRole);
        note(w, QStringLiteral(" row %1").arg(r), rect.height(),
             roomNeeded(f.isValid() ? f.value<QFont>() : v->font(), false));
        if (r == 0) note(w, QStringLiteral(" viewport"), v->viewport()->height(), rect.height());
      }
    }
  }
  return out;
}

// Runs `open` and hands the modal window it opens to `look`, closing it after.
void duringModal(const char* name, const std::function<void()>& open, const std::function<void(QWidget&)>& look) {
  bool looked = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || looked) return;
    looked = true;
    look(*w);
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  });
  poll.start();
  open();
  poll.stop();
  EXPECT_TRUE(looked) << name << ": no modal window opened";
}
}  // namespace

class TextFits : public testing::TestWithParam<DesktopStyle> {};

// Under Adwaita the save-song window's name box was too low for the style's padding: the
// underscores of "lyrics_song_(V).MID" vanished and its descenders were cut.
TEST_P(TextFits, EveryTextBoxAndListOfTheWindowsShowsItsTextWhole_NoNameCutByTheStylesPadding) {
  const DesktopStyle& style = GetParam();
  if (!styleInstalled(style.name))
    GTEST_SKIP() << "the style " << style.name << " is not installed (" << style.package << ")";
  DarkDesktop dark{QLatin1String(style.name)};
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");
  run.services.saveSetting("UserDef", "SWPLAY", "0");
  // The song's folder is the remembered one: the save-song window lists it.
  run.services.saveSetting("UserDef", "MidPath", QFileInfo(qvtest::tempPath("dark/x")).absolutePath());
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  qvtest::TrackBytes t;
  t.program(0, 1, 33).on(0, 1, 60).off(48, 1, 60).end();
  const QString song = writeSong(run, "lyrics_song.mid", qvtest::song(1, 96, {t}));
  run.program->transport()->setChosenFile(song);
  run.program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
  main.stopButtonClicked();
  if (!run.program->lyricsWindowOf() || !run.program->lyricsWindowOf()->isVisible())
    main.button(QStringLiteral("lyricsButton"))->click();
  main.trackPanel()->host().showInstrumentPicker(1, 33);
  run.program->notepad()->open(qvtest::tempPath("dark/notes.txt"), false);
  main.trackPanel()->widget()->findChild<QPushButton*>("saveButton")->click();
  SaveSongWindow* save = run.program->saveSongWiring()->window();
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(qvtable::settle([&] { return save->fileModel()->rowCount(save->fileList->rootIndex()) > 0; }));
  QCoreApplication::processEvents();

  QStringList tooShort, walked;
  auto walk = [&](QWidget& w, const QString& name) {
    tooShort << tooShortForTheirText(w, name);
    walked << name;
  };
  for (QWidget* w : run.program->loadedWindows())
    if (w && w->isVisible()) walk(*w, w->objectName());
  auto modal = [&](const char* name, const std::function<void()>& open) {
    duringModal(name, open, [&](QWidget& w) { walk(w, QLatin1String(name)); });
  };
  // A favourite to organise: the organiser opens only then.
  run.services.saveSetting("Favor", "0", song);
  run.program->loadFavouritesMenu();
  const std::pair<const char*, const char*> menuDialogs[] = {{"about box", "aboutItem"},
                                                             {"tip of the day", "tipsAtStartItem"},
                                                             {"address dialog", "openAddressItem"},
                                                             {"file types dialog", "fileTypesItem"},
                                                             {"favourites organiser", "organiseFavouritesItem"}};
  for (const auto& dialog : menuDialogs)
    modal(dialog.first, [&] { main.action(QLatin1String(dialog.second))->trigger(); });
  modal("search window", [&] { run.program->transport()->openSearch(); });
  modal("language dialog", [&] { run.program->chooseLanguage(); });
  modal("song device dialog", [&] { main.trackPanel()->widget()->findChild<QPushButton*>("midiOutButton")->click(); });
  modal("keyboard device dialog",
        [&] { run.program->keyboardWindowOf()->findChild<QPushButton*>("midisetup")->click(); });
  save->fileListMousePressed(save->fileList->visualRect(save->fileModel()->index(song)).center(), false);
  modal("rename box", [&] { save->renameItem->trigger(); });
  modal("file information", [&] { save->fileInfoItem->trigger(); });
  main.action(QStringLiteral("helpTopicsItem"))->trigger();
  if (HelpWindow* help = helpWindow()) walk(*help, QStringLiteral("help window"));

  for (const char* w : {"MainWindow", "PlaylistWindow", "KeyboardWindow", "LyricsWindow", "InstrumentPickerWindow",
                        "NotepadWindow", "SaveSongWindow", "help window"})
    EXPECT_TRUE(walked.contains(QLatin1String(w))) << w << " not walked: " << walked.join(", ").toStdString();
  EXPECT_TRUE(tooShort.isEmpty()) << style.name << ":\n" << tooShort.join("\n").toStdString();
  closeHelpWindow();
  run.boxes->answers = {MsgResult::No};
  main.closeButtonClicked();
}

INSTANTIATE_TEST_SUITE_P(DarkDesktop, TextFits, testing::ValuesIn(kDesktopStyles),
                         [](const testing::TestParamInfo<DesktopStyle>& info) {
                           return QString::fromLatin1(info.param.name).remove(QLatin1Char('-')).toStdString();
                         });
