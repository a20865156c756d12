/*
 * Builds and runs a frameless window whose texts come from a content object and whose geometry
 * comes from a layout function. Clicks, keys and mouse events end in handler methods that change
 * the shown, rolled-up and maximised flags or the text size. applyLayout places the controls from
 * the last two flags and the present size, and stateChanged tells listeners about a change of
 * state. The other windows of the program are reached through the host, which hands out snapshots
 * of where they are; after a call that moves or resizes one, an older snapshot no longer fits.
 * Positions are worked out in twips and become pixels at the widget calls.
 */
#include "companions/lyrics/lyrics_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/twips.h"
#include "companions/lyrics/lyrics_host.h"
#include "companions/lyrics/lyrics_text_box.h"
#include "companions/text_printing.h"
#include "engine/song_texts.h"
#include "player/media/media_info.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/key_preview.h"
#include "windows/own_look.h"
#include "windows/tool_window.h"

using namespace lyrics;

namespace {
constexpr int kCopyrightLeft = 1315;

// Takes the pointer in screen coordinates, so a press and a later release can be subtracted
// whatever widget lies under them. The fraction of a pixel is cut off before the change to twips:
// 200.7 counts as 200.
QPoint pointerTw(const QMouseEvent* e) {
  const QPointF g = e->globalPosition();
  return QPoint(twips::fromPx(int(g.x())), twips::fromPx(int(g.y())));
}

// A small printer for the print button.
QIcon printerIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(4, 1, 7, 5);      // paper going in
  p.setBrush(QColor(0x80, 0x80, 0x80));
  p.drawRect(1, 6, 13, 6);     // body
  // Drawn after the body because the two overlap: the body reaches down to row 12 and this sheet
  // starts at row 10.
  p.setBrush(Qt::white);
  p.drawRect(4, 10, 7, 4);     // paper coming out
  return QIcon(pm);
}

// Makes a title button that takes no keyboard focus, so a click on it leaves the focus where it
// was. Only its size is fixed here; applyLayout gives it its place.
QToolButton* titleButton(QWidget* parent, CaptionGlyph glyph, const char* name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setIcon(ownCaptionGlyph(glyph));
  b->setText(QString());
  b->setAutoRaise(false);
  b->setFocusPolicy(Qt::NoFocus);
  b->resize(twips::sizePx(kTitleButton, kTitleButton));
  return b;
}

// The frame's own button, in the look of the window's other title buttons.
void lookLikeTitleButton(QToolButton* b, CaptionGlyph glyph, const char* name) {
  b->setObjectName(QLatin1String(name));
  b->setArrowType(Qt::NoArrow);
  b->setText(QString());
  b->setIcon(ownCaptionGlyph(glyph));
  b->resize(twips::sizePx(kTitleButton, kTitleButton));
}

// The left edge, width and height set here last, while applyLayout moves the buttons up or down
// with the window. At a width of 345 the button that starts at 450 ends at 795, exactly where its
// neighbour begins.
QPushButton* bottomButton(QWidget* parent, const char* name, int left) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(twips::rectPx(left, 2925, 345, 285));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}  // namespace

// Makes the controls first, then connects them, then places and fills the window. The order
// matters: applyFont and showContent at the end reach into the text boxes, the buttons and the
// grip, which are null pointers until they are made.
LyricsWindow::LyricsWindow(LyricsHost& host) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), host_(host) {
  setObjectName(QStringLiteral("LyricsWindow"));
  // Closing this window must not end the program, even when it is the last one visible.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAutoFillBackground(true);
  useOwnWindowPalette(*this);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  setFont(f);
  setMinimumSize(1, 1);

  backPanel = new QFrame(this);
  backPanel->setObjectName(QStringLiteral("backPanel"));
  backPanel->setFrameShape(QFrame::Panel);
  backPanel->setFrameShadow(QFrame::Raised);

  // The frame gets both sizes, normal and rolled up, because it carries out the roll when
  // windowDoubleClicked asks for it.
  frame = new ToolWindowFrame(*this, *backPanel, QSize(kWidth, kHeight), QSize(kRolledWidth, kRolledHeight));
  QLabel* icon = frame->icon();
  icon->setObjectName(QStringLiteral("captionIcon"));
  icon->setGeometry(twips::rectPx(80, 60, 195, 195));
  icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32));
  frame->caption()->setObjectName(QStringLiteral("captionLabel"));
  frame->caption()->setGeometry(twips::rectPx(345, 75, kCaptionWidth, 195));
  lookLikeTitleButton(frame->rollButton(), CaptionGlyph::RollUp, "rollUpButton");
  lookLikeTitleButton(frame->closeButton(), CaptionGlyph::Close, "closeButton");
  maximiseButton = titleButton(backPanel, CaptionGlyph::Maximise, "maximiseButton");
  normalTextButton = titleButton(backPanel, CaptionGlyph::Restore, "normalTextButton");
  // Restore and maximise share one left edge on the strip, so just one of them may show at a time;
  // showMaximisedStrip swaps them.
  normalTextButton->hide();
  maximiseButton->setEnabled(false);
  borderFrame = new QFrame(backPanel);
  borderFrame->setObjectName(QStringLiteral("borderFrame"));
  borderFrame->setFrameShape(QFrame::HLine);
  borderFrame->setFrameShadow(QFrame::Sunken);
  borderFrame->hide();
  frame->takeStripMouse();

  lyricsView = new LyricsTextBox(backPanel);
  lyricsView->setObjectName(QStringLiteral("lyricsView"));
  lyricsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  copyrightView = new LyricsTextBox(backPanel);
  copyrightView->setObjectName(QStringLiteral("copyrightView"));
  // One line high: a scroll bar there would hide the line; the wheel still scrolls it.
  copyrightView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  printButton = bottomButton(backPanel, "printButton", 60);
  printButton->setIcon(printerIcon());
  printButton->setEnabled(false);
  largerTextButton = bottomButton(backPanel, "largerTextButton", 450);
  largerTextButton->setText(QStringLiteral("A+"));
  smallerTextButton = bottomButton(backPanel, "smallerTextButton", 795);
  smallerTextButton->setText(QStringLiteral("A-"));
  QFont small(QStringLiteral("Arial"));
  small.setPointSizeF(6.75);
  small.setBold(true);
  largerTextButton->setFont(small);
  smallerTextButton->setFont(small);

  cornerGrip = new QLabel(backPanel);
  cornerGrip->setObjectName(QStringLiteral("cornerGrip"));
  cornerGrip->resize(twips::sizePx(180, 180));
  cornerGrip->setCursor(Qt::SizeFDiagCursor);
  {
    QPixmap grip(cornerGrip->size());
    grip.fill(Qt::transparent);
    QPainter p(&grip);
    p.setPen(ownWindowPalette().color(QPalette::Active, QPalette::Shadow));
    // Draws slanting lines that get shorter towards the lower right corner. In a pixmap 12 pixels
    // wide, k is 3, 7 and 11: the first line runs from (11, 3) to (3, 11), the second from (11, 7)
    // to (7, 11), and the last is a single point.
    for (int k = 3; k < grip.width(); k += 4) p.drawLine(grip.width() - 1, k, k, grip.height() - 1);
    cornerGrip->setPixmap(grip);
  }

  connect(frame, &ToolWindowFrame::dragStarted, this, &LyricsWindow::dragStart);
  connect(frame, &ToolWindowFrame::dragEnded, this, &LyricsWindow::dragEnd);
  connect(frame, &ToolWindowFrame::rollClicked, this, &LyricsWindow::windowDoubleClicked);
  connect(frame, &ToolWindowFrame::closeClicked, this, &LyricsWindow::closeButtonClicked);
  connect(maximiseButton, &QToolButton::clicked, this, &LyricsWindow::maximiseButtonClicked);
  connect(normalTextButton, &QToolButton::clicked, this, &LyricsWindow::normalTextButtonClicked);
  connect(printButton, &QPushButton::clicked, this, &LyricsWindow::printButtonClicked);
  connect(largerTextButton, &QPushButton::clicked, this, &LyricsWindow::largerTextButtonClicked);
  connect(smallerTextButton, &QPushButton::clicked, this, &LyricsWindow::smallerTextButtonClicked);
  // New text while the window fills the screen brings the main window, the playlist and the
  // keyboard window in front of it again.
  connect(lyricsView, &LyricsTextBox::textShown, this, [this] {
    if (maximised_) bringPeersForward();
  });

  // A press goes to the shared shortcuts and is swallowed when one of them takes it. The release
  // handler returns false in every case, so the control with the focus gets the release as well.
  new WindowKeyFilter(
      *this,
      [this](QObject*, const QKeyEvent& k) { return windowKeyPressed(k.key(), k.modifiers(), k.isAutoRepeat()); },
      [this](QObject* receiver, const QKeyEvent& k) {
        windowKeyReleased(k.key(), k.modifiers());
        if (receiver == lyricsView && host_.surroundings().keyboard.shown) host_.focusKeyboard();
        return false;
      });
  // The corner grip resizes; a click in the text brings the other windows forward.
  cornerGrip->installEventFilter(this);
  lyricsView->viewport()->installEventFilter(this);

  // Placement at creation, then captions and the stored text size.
  resize(twips::sizePx(kWidth, kHeight));
  // The same normal size that was just set is passed on, so the place is worked out for the size
  // the window really has.
  moveTw(lyricsCreationPlace(host_.surroundings(), posTw(), QSize(kWidth, kHeight)));
  applyCaptions();
  applyTooltips();
  fontSize_ = lyricsFontSizeOf(host_.storedFontSize());
  applyFont();
  // Called directly, because Qt holds back the resize event of a hidden widget until it is shown.
  applyLayout();
  showContent();
}

LyricsWindow::~LyricsWindow() = default;

// Position, size and moves are converted at each call, so the widget's own pixel geometry is the
// single stored value and no copy in twips can go stale.
QPoint LyricsWindow::posTw() const { return QPoint(twips::fromPx(x()), twips::fromPx(y())); }
QSize LyricsWindow::sizeTw() const { return QSize(twips::fromPx(width()), twips::fromPx(height())); }
void LyricsWindow::moveTw(QPoint p) { move(twips::pointPx(p.x(), p.y())); }

void LyricsWindow::applyCaptions() { ::applyCaptions(this, host_.captionContext()); }

void LyricsWindow::applyTooltips() { ::applyTooltips(this, host_.captionContext(), host_.surroundings().tooltipsOn); }

void LyricsWindow::setCaptionText(const QString& text) { frame->caption()->setText(text); }

bool LyricsWindow::detached() const { return frame->detached(); }

// Gives the frame the screen area as it is now. A roll and both ends of a drag call this first, so
// the frame does not work with the area of an earlier screen.
void LyricsWindow::useHostScreen() { frame->setScreenTw(host_.surroundings().screen); }

// Places the controls from the window's size, the rolled-up and maximised flags and boxes_. It
// changes children and not the window's own size, which is why resizeEvent can call it without
// starting a loop.
void LyricsWindow::applyLayout() {
  const QSize s = sizeTw();
  // boxes_ takes part in this call and is read further down for the two text boxes and the bottom
  // row, so those reads must stay after it.
  const LyricsLayout l = lyricsLayout(s.width(), s.height(), maximised_, rolledUp_, boxes_);
  backPanel->setGeometry(twips::rectPx(0, 0, l.panel.width(), l.panel.height()));
  QLabel* caption = frame->caption();
  caption->move(twips::pointPx(l.captionLeft, 75));
  caption->setAlignment(l.captionCentred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  QToolButton* roll = frame->rollButton();
  roll->move(twips::pointPx(l.barLeft, 40));
  // One value decides both the alignment and the glyph: with a centred caption the button offers
  // to roll up, otherwise to roll down.
  roll->setIcon(ownCaptionGlyph(l.captionCentred ? CaptionGlyph::RollUp : CaptionGlyph::RollDown));
  maximiseButton->move(twips::pointPx(l.maxLeft, 40));
  normalTextButton->move(twips::pointPx(l.maxLeft, 45));
  frame->closeButton()->move(twips::pointPx(l.exitLeft, 40));
  // The rule is inset by 45 at both ends, hence the 90. A width of 60 would give -30, which is
  // held at 0.
  borderFrame->setGeometry(twips::rectPx(45, 285, std::max(0, l.ruleWidth - 90), 15));
  // The buttons stay above the title text, which may reach under them on the strip.
  for (QWidget* b : {static_cast<QWidget*>(roll), static_cast<QWidget*>(maximiseButton),
                     static_cast<QWidget*>(normalTextButton), static_cast<QWidget*>(frame->closeButton())})
    b->raise();
  cornerGrip->move(twips::pointPx(l.corner.x(), l.corner.y()));
  cornerGrip->setVisible(!maximised_ && !rolledUp_);
  lyricsView->setGeometry(twips::rectPx(80, boxes_.lyricTop, boxes_.lyricWidth, boxes_.lyricHeight));
  copyrightView->setGeometry(
      twips::rectPx(kCopyrightLeft, boxes_.copyrightTop, boxes_.copyrightWidth, boxes_.copyrightHeight));
  for (QWidget* w : {static_cast<QWidget*>(copyrightView), static_cast<QWidget*>(printButton),
                     static_cast<QWidget*>(largerTextButton), static_cast<QWidget*>(smallerTextButton)})
    w->setVisible(boxes_.bottomRowShown);
  printButton->move(printButton->x(), twips::toPx(l.buttonsTop));
  largerTextButton->move(largerTextButton->x(), twips::toPx(l.buttonsTop));
  smallerTextButton->move(smallerTextButton->x(), twips::toPx(l.buttonsTop));
  // Raised last, so that no text box or button covers the corner where the grip is pressed.
  cornerGrip->raise();
}

void LyricsWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void LyricsWindow::applyFont() {
  QFont f = lyricsView->font();
  f.setPointSizeF(fontSize_);
  lyricsView->setFont(f);
  copyrightView->setFont(f);
  // The copyright box holds one whole line of its text: its line, the document's margin above and
  // below it, and the box's frame.
  const int linePx = QFontMetrics(f).lineSpacing() + 1;  // the text cursor's extra pixel
  // With a line spacing of 14, a document margin of 4 and a frame of 1, this gives 15 + 8 + 2 = 25
  // pixels. The margin is rounded up before it is doubled, so a fraction cannot cut into the line.
  const int needPx =
      linePx + 2 * int(std::ceil(copyrightView->document()->documentMargin())) + 2 * copyrightView->frameWidth();
  // kCopyrightHeight is the lower limit: a small font leaves the box at that height, and only a
  // larger one makes it grow.
  boxes_.copyrightHeight = std::max(LyricsBoxes::kCopyrightHeight, twips::fromPx(needPx));
  applyLayout();
}

// Copies the state of content_ to the controls. Callers change the content first, so the texts and
// the two button states belong together.
void LyricsWindow::showContent() {
  lyricsView->showText(content_.lyricText());
  copyrightView->showText(content_.copyrightText());
  printButton->setEnabled(content_.printEnabled());
  maximiseButton->setEnabled(content_.maximiseEnabled());
}

void LyricsWindow::clearTexts() {
  content_.clear();
  showContent();
}

void LyricsWindow::showSongTexts(const SongTextDelivery& texts) {
  content_.showSongTexts(texts);
  showContent();
}

void LyricsWindow::showMediaInfo(const MediaInfo& info) {
  // The content takes the information in both cases; the branch below decides only how much of it
  // reaches the controls.
  content_.showMediaInfo(info);
  // A MIDI song keeps what the song engine wrote; only its maximise button changes.
  if (info.isMidi()) maximiseButton->setEnabled(content_.maximiseEnabled());
  else showContent();
}

// ------------------------------------------------------------------ shown and hidden

void LyricsWindow::lyricsButtonClicked() {
  // Goes by shown_ and not by the widget's visibility. While the program's windows are hidden the
  // two differ, and a press then still counts as hiding.
  if (shown_) {
    frame->setDetached(false);
    shown_ = false;
    hide();
    host_.showLyricsButtons(false, true);
    emit stateChanged();
    return;
  }
  showWindow();
}

// Brings the window into its shown state from any other. A maximised window keeps its size and
// place. stateChanged can come twice, once from the unrolling and once at the end, so listeners
// must bear a repeat.
void LyricsWindow::showWindow() {
  // The buttons stay off while the window is placed and shown, so that a second press waits.
  frame->setDetached(false);
  shown_ = true;
  host_.showLyricsButtons(true, false);
  if (!maximised_) {
    resize(twips::sizePx(kWidth, kHeight));
    moveTw(lyricsShowPlace(host_.surroundings(), posTw(), QSize(kWidth, kHeight)));
  }
  // Behind the taskbar entry the window is only marked shown: the restore shows it.
  const bool hidden = host_.surroundings().windowsHidden;
  if (!hidden) show();
  // One toggle unrolls a rolled-up window. While maximised the call returns at once and changes
  // nothing.
  if (rolledUp_) windowDoubleClicked();
  // Read again because unrolling can dock the keyboard window. That window is offered the focus
  // first when it is shown, and this one is raised and activated only if it did not take it.
  const LyricsSurroundings s = host_.surroundings();
  if (!hidden && !(s.keyboard.shown && host_.focusKeyboard())) {
    raise();
    activateWindow();
  }
  host_.showLyricsButtons(true, true);
  emit stateChanged();
}

// The flags change before the signal goes out, so a listener that asks shownByUser or detached
// from its slot gets the new state.
void LyricsWindow::closeButtonClicked() {
  shown_ = false;
  frame->setDetached(false);
  host_.showLyricsButtons(false, true);
  hide();
  emit stateChanged();
}

void LyricsWindow::closeEvent(QCloseEvent* event) {
  // The window manager's close (Alt+F4 where it takes the key) hides, as the close button does.
  event->ignore();
  closeButtonClicked();
}

// ------------------------------------------------------------------ roll, drag, grip

void LyricsWindow::windowDoubleClicked() {
  // A maximised window cannot be rolled, so a double click on its strip has no effect.
  if (maximised_) return;
  rolledUp_ = !rolledUp_;
  // Unrolled, the window takes its normal size again, pulled back onto the screen.
  useHostScreen();
  frame->setRolledUp(rolledUp_);
  applyLayout();
  const LyricsSurroundings s = host_.surroundings();
  // An open keyboard window is docked again after the change of size and gets the focus back; one
  // that is rolled up is left alone.
  if (s.keyboard.shown && !s.keyboard.rolledUp) {
    host_.dockKeyboard();
    host_.focusKeyboard();
  }
  emit stateChanged();
}

// The frame carries out the drag. This method refuses it while maximised and supplies the screen
// area beforehand.
void LyricsWindow::dragStart(QPoint pointer) {
  if (maximised_) return;
  useHostScreen();
  frame->beginDrag(pointer);
}

void LyricsWindow::dragEnd(QPoint pointer) {
  if (maximised_) return;
  useHostScreen();
  // The frame's answer decides whether listeners hear of the drag; a false result passes silently.
  if (frame->endDrag(pointer)) emit stateChanged();
}

// Remembers only where the press was. The window does not follow the pointer: its size changes
// once, at the release.
void LyricsWindow::cornerGripMousePressed(QPoint pointer) {
  if (maximised_) return;
  gripPress_ = pointer;
}

void LyricsWindow::cornerGripMouseReleased(QPoint pointer) {
  // Without a remembered press, for example one refused while maximised, the release resizes
  // nothing.
  if (!gripPress_) return;
  // A press at (6000, 4000) and a release at (6300, 3900) hand over the offset (300, -100), from
  // which lyricsGripSize makes the new size.
  const QSize s = lyricsGripSize(sizeTw(), pointer - *gripPress_);
  gripPress_.reset();
  resize(twips::sizePx(s.width(), s.height()));
}

// ------------------------------------------------------------------ maximise and restore

void LyricsWindow::maximiseButtonClicked() {
  if (maximised_) return;
  // Set before showMaximized, because the resize that follows runs applyLayout, which reads this
  // flag.
  maximised_ = true;
  showMaximisedStrip(true);
  // Taken before anything moves, since the places in it are the ones the restore goes back to.
  const LyricsSurroundings before = host_.surroundings();
  // Emptied first, so a window that does not exist now leaves no place from an earlier maximise
  // behind.
  savedPlaylist_.reset();
  savedKeyboard_.reset();
  savedMain_ = before.mainWindow.topLeft();
  if (before.playlist.exists) savedPlaylist_ = before.playlist.geometry.topLeft();
  if (before.keyboard.exists) savedKeyboard_ = before.keyboard.geometry.topLeft();
  showMaximized();
  applyLayout();

  const int screenBottom = before.screen.y() + before.screen.height();
  // A main window that is minimised or already compact stays where it is, and so does the keyboard
  // window here.
  if (!before.mainMinimised && !before.compactMode) {
    host_.setMainCompact(true);
    // The compact main window has its own size, so the places below need a new snapshot.
    const LyricsSurroundings compact = host_.surroundings();
    const QRect& m = compact.mainWindow;
    // On a screen that ends at 11520, a compact main window 900 high goes to 10620. A keyboard
    // window 1500 high then goes to 10620 - 1500 - 60 = 9060, with its right edge on the main
    // window's right edge.
    const int mainTop = screenBottom - m.height();
    host_.moveMainWindow(QPoint(m.x(), mainTop));
    if (compact.keyboard.shown && compact.keyboard.exists) {
      const QRect& k = compact.keyboard.geometry;
      host_.movePeer(PeerWindow::Keyboard, QPoint(m.x() + m.width() - k.width(), mainTop - k.height() - 60));
    }
  }
  host_.focusMainWindow();
  const LyricsSurroundings now = host_.surroundings();
  if (now.playlist.shown && now.playlist.exists) {
    if (!now.playlist.rolledUp) {
      host_.rollPlaylist();
      // The playlist's height must be read after the roll, or the gap of 60 above the main window
      // would be reckoned from the unrolled height.
      const LyricsSurroundings rolled = host_.surroundings();
      host_.movePeer(PeerWindow::Playlist, QPoint(rolled.mainWindow.x(), rolled.mainWindow.y() -
                                                                           rolled.playlist.geometry.height() - 60));
    }
    host_.focusPlaylist();
  }
  if (now.keyboard.shown) host_.focusKeyboard();
  emit stateChanged();
}

void LyricsWindow::normalTextButtonClicked() {
  if (!maximised_) return;
  // Cleared before showNormal, so that the layout run by its resize already uses the normal
  // arrangement.
  maximised_ = false;
  showNormal();
  showMaximisedStrip(false);
  applyLayout();
  // This one snapshot serves the whole restore. It is taken before the other windows are hidden,
  // so its shown flags still tell which of them to show again at the end.
  const LyricsSurroundings s = host_.surroundings();
  if (s.playlist.shown) host_.showPeer(PeerWindow::Playlist, false);
  if (s.keyboard.shown) host_.showPeer(PeerWindow::Keyboard, false);
  if (s.compactMode) {
    host_.setMainCompact(false);
    if (savedMain_) host_.moveMainWindow(*savedMain_);
  }
  if (s.playlist.rolledUp && s.playlist.exists) {
    host_.rollPlaylist();
    if (savedPlaylist_) host_.movePeer(PeerWindow::Playlist, *savedPlaylist_);
  }
  // The keyboard goes back wherever Maximise moved it from, the playlist rolled up or not.
  if (savedKeyboard_ && s.keyboard.exists) host_.movePeer(PeerWindow::Keyboard, *savedKeyboard_);
  if (s.playlist.shown) host_.showPeer(PeerWindow::Playlist, true);
  if (s.keyboard.shown) {
    host_.showPeer(PeerWindow::Keyboard, true);
    host_.focusKeyboard();
  }
  emit stateChanged();
}

// The roll button disappears along with the maximise button, which fits windowDoubleClicked
// refusing to roll a maximised window.
void LyricsWindow::showMaximisedStrip(bool maximised) {
  frame->rollButton()->setVisible(!maximised);
  maximiseButton->setVisible(!maximised);
  normalTextButton->setVisible(maximised);
  borderFrame->setVisible(maximised);
}

// The order sets what ends up in front: the main window first, then the playlist, then the
// keyboard window, which is asked last and so keeps the focus when shown.
void LyricsWindow::bringPeersForward() {
  const LyricsSurroundings s = host_.surroundings();
  host_.focusMainWindow();
  if (s.playlist.shown) host_.focusPlaylist();
  if (s.keyboard.shown) host_.focusKeyboard();
}

// ------------------------------------------------------------------ size and print

void LyricsWindow::largerTextButtonClicked() {
  fontSize_ = largerFontSize(fontSize_);
  applyFont();
}

void LyricsWindow::smallerTextButtonClicked() {
  fontSize_ = smallerFontSize(fontSize_);
  applyFont();
}

void LyricsWindow::printButtonClicked() {
  printWithDialog(host_.printing(), this, content_.printText(host_.songTitle(), host_.songPath()),
                  host_.songTitle().trimmed());
}

// ------------------------------------------------------------------ keys and mouse

namespace {
// The lyrics window's share of the shared shortcuts, over its host.
class LyricsShortcuts : public ShortcutCommands {
 public:
  // Made for a single key press. Most conditions are answered from the snapshot taken here and so
  // stay the same during the lookup, while commands go straight to the host or to the window.
  LyricsShortcuts(LyricsHost& host, LyricsWindow& window) : host_(host), win_(window), s_(host.surroundings()) {}
  bool busy() const override { return host_.busy(); }
  bool fileLoaded() const override { return s_.fileLoaded; }
  // A fixed answer: a shortcut that depends on songLoaded finds it false in this window, even
  // while fileLoaded is true.
  bool songLoaded() const override { return false; }
  bool playEnabled() const override { return s_.playEnabled; }
  bool playingOrPaused() const override { return s_.playingOrPaused; }
  bool playlistShown() const override { return s_.playlist.shown; }
  bool keyboardShown() const override { return s_.keyboard.shown; }
  bool trackPanelShown() const override { return s_.trackPanelShown; }
  // Asks the host afresh instead of reading s_, so a change made during the same key press is
  // seen.
  bool tooltipsOn() const override { return host_.surroundings().tooltipsOn; }
  void play() override { host_.play(); }
  void pause() override { host_.pause(); }
  void stop() override { host_.stop(); }
  void openFile() override { host_.openCommand(); }
  void volumeControl() override { host_.showVolumeControl(); }
  void focusPlaylist() override { host_.focusPlaylist(); }
  void focusOffscreenButton() override { host_.focusHiddenButton(); }
  void altFunction(int qtKey) override { host_.altKey(qtKey); }
  void selectTrackRow(int n, bool plusTwelve) override { host_.selectTrackRow(n, plusTwelve); }
  void showHelp(int topic) override { host_.showHelp(topic); }
  void chooseLanguage() override { host_.chooseLanguage(); }
  void refreshMainTooltips() override { host_.refreshMainTooltips(); }
  // Uses the close button's handler, so the flags, the host's buttons and the signal are dealt
  // with as after a click.
  void closeWindow() override { win_.closeButtonClicked(); }
  void captionsAgain() override {
    win_.applyCaptions();
    win_.applyTooltips();  // its own tooltips follow the new language too
  }
  // Only the picker applies a pick; its table never asks this window.
  void applyPick() override {}

 private:
  LyricsHost& host_;
  LyricsWindow& win_;
  const LyricsSurroundings s_;
};
}  // namespace

bool LyricsWindow::windowKeyPressed(int key, Qt::KeyboardModifiers mods, bool autoRepeat) {
  LyricsShortcuts shortcuts(host_, *this);
  return sharedShortcut(ShortcutWindow::Lyrics, shortcutKeyOf(key, mods, ShortcutKey::Phase::Press, autoRepeat),
                         shortcuts)
      .consumed;
}

void LyricsWindow::windowKeyReleased(int key, Qt::KeyboardModifiers mods) {
  // Other modifiers, such as the keypad's, are masked out. Ctrl must still be down when C comes
  // up, and Ctrl+Shift+C does not count.
  const Qt::KeyboardModifiers m = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key != Qt::Key_C || m != Qt::ControlModifier) return;
  // The copyright box copies its own selection as it always does.
  if (focusWidget() == copyrightView) return;
  QString selected = lyricsView->textCursor().selectedText();
  // Qt puts U+2029 between the paragraphs of a selection, which plain text readers may not take as
  // a line end. Two selected paragraphs "a" and "b" become a, line feed, b.
  selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  QApplication::clipboard()->setText(selected);
}

// Grip presses and releases with the left button end here with true. A press in the text goes on
// to the text box after the other windows have come forward.
bool LyricsWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (watched == cornerGrip && me->button() == Qt::LeftButton) {
        cornerGripMousePressed(pointerTw(me));
        return true;
      }
      // Qt delivers the mouse events of a scroll area to its viewport, so the comparison is with
      // that and not with lyricsView itself.
      if (watched == lyricsView->viewport() && maximised_) bringPeersForward();
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (watched == cornerGrip && me->button() == Qt::LeftButton) {
        cornerGripMouseReleased(pointerTw(me));
        return true;
      }
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}
