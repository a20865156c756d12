/*
 * Runs a frameless text window that filters the events of all its controls itself, so keys reach
 * its shortcuts before the control with the focus. Handlers change the shown, rolled-up and
 * maximised flags or the text size; applyLayout turns the last two flags and the window's size
 * into places for the controls, and stateChanged reports changes of state. Texts and button states
 * are held in content_ and copied to the widgets by showContent. The host is the way to the other
 * windows: it gives snapshots of their places and carries out the moves. Lengths are in twips up
 * to the widget calls.
 */
#include "companions/lyrics/techinfo.h"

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

#include "app/captions/caption_table.h"
#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/tool_window.h"
#include "app/twips.h"
#include "companions/lyrics/lyrics_host.h"
#include "companions/lyrics/lyrics_text_box.h"
#include "companions/text_printing.h"
#include "engine/song_texts.h"
#include "player/media/media_info.h"
#include "app/own_look.h"

using namespace lyrics;

namespace {
// Left edge of txtCopyr in twips. It lies beyond the end of the last bottom button, which is at
// 795 + 345 = 1140.
constexpr int kCopyrightLeft = 1315;

// Works with screen coordinates because a press and its release are later subtracted from each
// other. Fractions of a pixel are dropped before the conversion, so 99.9 counts as 99.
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
  // This sheet must come after the body, which it overlaps from row 10 to row 12; drawn earlier it
  // would be partly covered.
  p.setBrush(Qt::white);
  p.drawRect(4, 10, 7, 4);     // paper coming out
  return QIcon(pm);
}

// Builds a title button without a place, which applyLayout supplies. NoFocus keeps a click from
// taking the keyboard focus away from the text.
QToolButton* titleButton(QWidget* parent, CaptionGlyph glyph, const char* name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setIcon(Own_Caption_Glyph(glyph));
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
  b->setIcon(Own_Caption_Glyph(glyph));
  b->resize(twips::sizePx(kTitleButton, kTitleButton));
}

// The top given here is only a start, since applyLayout resets it and keeps x. The buttons at 450
// and 795 touch, because 450 + 345 = 795.
QPushButton* bottomButton(QWidget* parent, const char* name, int left) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(twips::rectPx(left, 2925, 345, 285));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}  // namespace

// The controls have to exist before the event filters are installed, and both before the closing
// calls, which lay out and fill the text boxes and buttons through their pointers.
TechInfo::TechInfo(LyricsHost& host) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), host_(host) {
  setObjectName(QStringLiteral("TechInfo"));
  // Keeps the program running when this window is closed as the last visible one.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAutoFillBackground(true);
  Use_Own_Window_Palette(*this);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  setFont(f);
  setMinimumSize(1, 1);

  SSPanBack = new QFrame(this);
  SSPanBack->setObjectName(QStringLiteral("SSPanBack"));
  SSPanBack->setFrameShape(QFrame::Panel);
  SSPanBack->setFrameShadow(QFrame::Raised);

  frame = new ToolWindowFrame(*this, *SSPanBack, QSize(kWidth, kHeight), QSize(kRolledWidth, kRolledHeight));
  QLabel* icon = frame->icon();
  icon->setObjectName(QStringLiteral("ImgCaption"));
  icon->setGeometry(twips::rectPx(80, 60, 195, 195));
  icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32));
  frame->caption()->setObjectName(QStringLiteral("LabCaption"));
  frame->caption()->setGeometry(twips::rectPx(345, 75, kCaptionWidth, 195));
  lookLikeTitleButton(frame->rollButton(), CaptionGlyph::RollUp, "CmdBar");
  lookLikeTitleButton(frame->closeButton(), CaptionGlyph::Close, "cmdExit");
  cmdMax = titleButton(SSPanBack, CaptionGlyph::Maximise, "cmdMax");
  cmdNormal = titleButton(SSPanBack, CaptionGlyph::Restore, "cmdNormal");
  // Hidden from the start, as it has the same left edge as cmdMax; showMaximisedStrip shows one
  // and hides the other.
  cmdNormal->hide();
  cmdMax->setEnabled(false);
  FraBordo = new QFrame(SSPanBack);
  FraBordo->setObjectName(QStringLiteral("FraBordo"));
  FraBordo->setFrameShape(QFrame::HLine);
  FraBordo->setFrameShadow(QFrame::Sunken);
  FraBordo->hide();
  frame->takeStripMouse();

  txtLyric = new LyricsTextBox(SSPanBack);
  txtLyric->setObjectName(QStringLiteral("txtLyric"));
  txtLyric->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtCopyr = new LyricsTextBox(SSPanBack);
  txtCopyr->setObjectName(QStringLiteral("txtCopyr"));
  // One line high: a scroll bar there would hide the line; the wheel still scrolls it.
  txtCopyr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  cmdPrint = bottomButton(SSPanBack, "cmdPrint", 60);
  cmdPrint->setIcon(printerIcon());
  cmdPrint->setEnabled(false);
  cmdBig = bottomButton(SSPanBack, "cmdBig", 450);
  cmdBig->setText(QStringLiteral("A+"));
  cmdSmall = bottomButton(SSPanBack, "cmdSmall", 795);
  cmdSmall->setText(QStringLiteral("A-"));
  QFont small(QStringLiteral("Arial"));
  small.setPointSizeF(6.75);
  small.setBold(true);
  cmdBig->setFont(small);
  cmdSmall->setFont(small);

  ImgCorner = new QLabel(SSPanBack);
  ImgCorner->setObjectName(QStringLiteral("ImgCorner"));
  ImgCorner->resize(twips::sizePx(180, 180));
  ImgCorner->setCursor(Qt::SizeFDiagCursor);
  {
    QPixmap grip(ImgCorner->size());
    grip.fill(Qt::transparent);
    QPainter p(&grip);
    p.setPen(Own_Window_Palette().color(QPalette::Active, QPalette::Shadow));
    // Each line starts on the right edge and ends on the bottom edge, four pixels nearer the
    // corner than the one before. At a width of 12 they start at heights 3, 7 and 11, and the last
    // is one point in the corner.
    for (int k = 3; k < grip.width(); k += 4) p.drawLine(grip.width() - 1, k, k, grip.height() - 1);
    ImgCorner->setPixmap(grip);
  }

  connect(frame, &ToolWindowFrame::dragStarted, this, &TechInfo::Punto_Inizio);
  connect(frame, &ToolWindowFrame::dragEnded, this, &TechInfo::Punto_Fine);
  connect(frame, &ToolWindowFrame::rollClicked, this, &TechInfo::Form_DblClick);
  connect(frame, &ToolWindowFrame::closeClicked, this, &TechInfo::cmdExit_Click);
  connect(cmdMax, &QToolButton::clicked, this, &TechInfo::cmdMax_Click);
  connect(cmdNormal, &QToolButton::clicked, this, &TechInfo::cmdNormal_Click);
  connect(cmdPrint, &QPushButton::clicked, this, &TechInfo::cmdPrint_Click);
  connect(cmdBig, &QPushButton::clicked, this, &TechInfo::cmdBig_Click);
  connect(cmdSmall, &QPushButton::clicked, this, &TechInfo::cmdSmall_Click);
  // While the window covers the screen, newly shown text calls the other windows back to the
  // front.
  connect(txtLyric, &LyricsTextBox::textShown, this, [this] {
    if (maximised_) bringPeersForward();
  });

  // Every key reaches the window before the control that has the focus.
  installEventFilter(this);
  // The search goes through all levels, so children of children are covered too. It finds just the
  // widgets made so far: a control added below this line would need its own filter.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  // Presses in the text arrive at the viewport. Installing the same filter twice is harmless in
  // Qt, which moves it to the front of the list and does not call it twice.
  txtLyric->viewport()->installEventFilter(this);

  // Placement at creation, then captions and the stored text size.
  resize(twips::sizePx(kWidth, kHeight));
  // Follows the resize, so the place is reckoned for the normal size that the window now has.
  moveTw(Lyrics_Creation_Place(host_.surroundings(), posTw(), QSize(kWidth, kHeight)));
  Set_Captions();
  Set_Tooltips();
  fontSize_ = Lyrics_Font_Size_Of(host_.storedFontSize());
  applyFont();
  applyLayout();
  showContent();
}

TechInfo::~TechInfo() = default;

// These three convert at the moment of the call. The pixel geometry held by Qt stays the only
// record, so there is no second one to keep in step.
QPoint TechInfo::posTw() const { return QPoint(twips::fromPx(x()), twips::fromPx(y())); }
QSize TechInfo::sizeTw() const { return QSize(twips::fromPx(width()), twips::fromPx(height())); }
void TechInfo::moveTw(QPoint p) { move(twips::pointPx(p.x(), p.y())); }

void TechInfo::Set_Captions() { ::Set_Captions(this, host_.captionContext()); }

void TechInfo::Set_Tooltips() { ::Set_Tooltips(this, host_.captionContext(), host_.surroundings().tooltipsOn); }

void TechInfo::setCaptionText(const QString& text) { frame->caption()->setText(text); }

bool TechInfo::detached() const { return frame->detached(); }

// Refreshes the screen area in the frame. It comes before a roll and before both ends of a drag,
// so an area from an earlier call is not used.
void TechInfo::useHostScreen() { frame->setScreenTw(host_.surroundings().screen); }

// Moves and sizes children only. The window's own size stays as it is, so the call from
// resizeEvent does not lead to another resize.
void TechInfo::applyLayout() {
  const QSize s = sizeTw();
  // The text box places are read from boxes_ after this call, which takes it as an argument;
  // moving those reads above it could use places of an earlier layout.
  const LyricsLayout l = Lyrics_Layout(s.width(), s.height(), maximised_, rolledUp_, boxes_);
  SSPanBack->setGeometry(twips::rectPx(0, 0, l.panel.width(), l.panel.height()));
  QLabel* caption = frame->caption();
  caption->move(twips::pointPx(l.captionLeft, 75));
  caption->setAlignment(l.captionCentred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  QToolButton* roll = frame->rollButton();
  roll->move(twips::pointPx(l.barLeft, 40));
  // The centred caption goes with the roll-up glyph and the left-aligned one with the roll-down
  // glyph, both from the same layout value.
  roll->setIcon(Own_Caption_Glyph(l.captionCentred ? CaptionGlyph::RollUp : CaptionGlyph::RollDown));
  cmdMax->move(twips::pointPx(l.maxLeft, 40));
  cmdNormal->move(twips::pointPx(l.maxLeft, 45));
  frame->closeButton()->move(twips::pointPx(l.exitLeft, 40));
  // 45 is left free at each end of the rule. With a width of 80 the result would be -10, so 0 is
  // used.
  FraBordo->setGeometry(twips::rectPx(45, 285, std::max(0, l.ruleWidth - 90), 15));
  // The buttons stay above the title text, which may reach under them on the strip.
  for (QWidget* b : {static_cast<QWidget*>(roll), static_cast<QWidget*>(cmdMax), static_cast<QWidget*>(cmdNormal),
                     static_cast<QWidget*>(frame->closeButton())})
    b->raise();
  ImgCorner->move(twips::pointPx(l.corner.x(), l.corner.y()));
  ImgCorner->setVisible(!maximised_ && !rolledUp_);
  txtLyric->setGeometry(twips::rectPx(80, boxes_.lyricTop, boxes_.lyricWidth, boxes_.lyricHeight));
  txtCopyr->setGeometry(
      twips::rectPx(kCopyrightLeft, boxes_.copyrightTop, boxes_.copyrightWidth, boxes_.copyrightHeight));
  for (QWidget* w : {static_cast<QWidget*>(txtCopyr), static_cast<QWidget*>(cmdPrint), static_cast<QWidget*>(cmdBig),
                     static_cast<QWidget*>(cmdSmall)})
    w->setVisible(boxes_.bottomRowShown);
  cmdPrint->move(cmdPrint->x(), twips::toPx(l.buttonsTop));
  cmdBig->move(cmdBig->x(), twips::toPx(l.buttonsTop));
  cmdSmall->move(cmdSmall->x(), twips::toPx(l.buttonsTop));
  // The last raise wins, which keeps the grip above the text boxes and the bottom buttons.
  ImgCorner->raise();
}

void TechInfo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

// A new font size changes the height txtCopyr needs, so the fonts, that height and the layout are
// renewed together. Setting fontSize_ alone has no visible effect.
void TechInfo::applyFont() {
  QFont f = txtLyric->font();
  f.setPointSizeF(fontSize_);
  txtLyric->setFont(f);
  txtCopyr->setFont(f);
  // The copyright box holds one whole line of its text: its line, the document's margin above and
  // below it, and the box's frame.
  const int linePx = QFontMetrics(f).lineSpacing() + 1;  // the text cursor's extra pixel
  // A line of 17 pixels with its extra one, a margin of 4 and a frame of 1 need 18 + 8 + 2 = 28
  // pixels. Rounding the margin up leaves no fraction missing.
  const int needPx = linePx + 2 * int(std::ceil(txtCopyr->document()->documentMargin())) + 2 * txtCopyr->frameWidth();
  // The larger value wins: a small font keeps the height kCopyrightHeight, a large one raises the
  // box above it.
  boxes_.copyrightHeight = std::max(LyricsBoxes::kCopyrightHeight, twips::fromPx(needPx));
  applyLayout();
}

// Has to run after a change to content_, which does not reach the widgets by itself.
void TechInfo::showContent() {
  txtLyric->showText(content_.lyricText());
  txtCopyr->showText(content_.copyrightText());
  cmdPrint->setEnabled(content_.printEnabled());
  cmdMax->setEnabled(content_.maximiseEnabled());
}

void TechInfo::clearTexts() {
  content_.clear();
  showContent();
}

void TechInfo::showSongTexts(const SongTextDelivery& texts) {
  content_.showSongTexts(texts);
  showContent();
}

void TechInfo::showMediaInfo(const MediaInfo& info) {
  // Runs for MIDI too, because the state of cmdMax is read from the content right afterwards.
  content_.showMediaInfo(info);
  // A MIDI song keeps what the song engine wrote; only its maximise button changes.
  if (info.isMidi()) cmdMax->setEnabled(content_.maximiseEnabled());
  else showContent();
}

// ------------------------------------------------------------------ shown and hidden

void TechInfo::cmdInfo_Click() {
  // A second press hides the window and ends a detached state, so the next showing starts
  // attached. Its texts stay in content_.
  if (shown_) {
    frame->setDetached(false);
    shown_ = false;
    hide();
    host_.showInfoButtons(false, true);
    emit stateChanged();
    return;
  }
  showWindow();
}

// Sets shown_ and switches the buttons off before any step that can run other code. The normal
// size and a new place are given only when the window is not maximised.
void TechInfo::showWindow() {
  // The buttons stay off while the window is placed and shown, so that a second press waits.
  frame->setDetached(false);
  shown_ = true;
  host_.showInfoButtons(true, false);
  if (!maximised_) {
    resize(twips::sizePx(kWidth, kHeight));
    moveTw(Lyrics_Show_Place(host_.surroundings(), posTw(), QSize(kWidth, kHeight)));
  }
  show();
  // Handles waiting events before the window is unrolled. Other handlers of the program can run
  // inside this call, so state read from the host earlier may be out of date afterwards.
  QCoreApplication::processEvents();
  // Form_DblClick toggles, so it is called only for a rolled-up window; otherwise it would roll
  // the window up.
  if (rolledUp_) Form_DblClick();
  // A new snapshot, as the steps above can change the keyboard window. When that window is shown
  // and takes the focus, this one is not activated.
  const LyricsSurroundings s = host_.surroundings();
  if (!(s.keyboard.shown && host_.focusKeyboard())) {
    raise();
    activateWindow();
  }
  host_.showInfoButtons(true, true);
  emit stateChanged();
}

// The signal comes last, after both flags have changed and the window is hidden, so its listeners
// read a finished state.
void TechInfo::cmdExit_Click() {
  shown_ = false;
  frame->setDetached(false);
  host_.showInfoButtons(false, true);
  hide();
  emit stateChanged();
}

void TechInfo::closeEvent(QCloseEvent* event) {
  // The window manager's close (Alt+F4 where it takes the key) hides, as the close button does.
  event->ignore();
  cmdExit_Click();
}

// ------------------------------------------------------------------ roll, drag, grip

void TechInfo::Form_DblClick() {
  // The maximised strip has no rolled form, so the flag must not flip here.
  if (maximised_) return;
  rolledUp_ = !rolledUp_;
  // Unrolled, the window takes its normal size again, pulled back onto the screen.
  useHostScreen();
  frame->setRolledUp(rolledUp_);
  applyLayout();
  const LyricsSurroundings s = host_.surroundings();
  // The keyboard window is docked again once this window has its new size. A rolled-up one is
  // passed over.
  if (s.keyboard.shown && !s.keyboard.rolledUp) {
    host_.dockKeyboard();
    host_.focusKeyboard();
  }
  emit stateChanged();
}

void TechInfo::Punto_Inizio(QPoint pointer) {
  if (maximised_) return;
  useHostScreen();
  frame->beginDrag(pointer);
}

void TechInfo::Punto_Fine(QPoint pointer) {
  if (maximised_) return;
  useHostScreen();
  // Listeners are told only when the frame reports true for the end of the drag.
  if (frame->endDrag(pointer)) emit stateChanged();
}

// Keeps the press point for the release. Moves in between have no handler here, so the window is
// resized in a single step.
void TechInfo::ImgCorner_MouseDown(QPoint pointer) {
  if (maximised_) return;
  gripPress_ = pointer;
}

void TechInfo::ImgCorner_MouseUp(QPoint pointer) {
  // No remembered press means no resize; a press while maximised leaves none.
  if (!gripPress_) return;
  // The difference of the two points is the change asked for: from (5000, 3000) to (4800, 3100) it
  // is (-200, 100).
  const QSize s = Lyrics_Grip_Size(sizeTw(), pointer - *gripPress_);
  gripPress_.reset();
  resize(twips::sizePx(s.width(), s.height()));
}

// ------------------------------------------------------------------ maximise and restore

void TechInfo::cmdMax_Click() {
  if (maximised_) return;
  // Has to be true before showMaximized, since the resize leads to applyLayout, and the layout
  // depends on it.
  maximised_ = true;
  showMaximisedStrip(true);
  // The places to return to come from this snapshot, so it must precede the moves below.
  const LyricsSurroundings before = host_.surroundings();
  // Clears what an earlier maximise saved, so that the restore does not move a window to a place
  // from that time.
  savedPlaylist_.reset();
  savedKeyboard_.reset();
  savedMain_ = before.mainWindow.topLeft();
  if (before.playlist.exists) savedPlaylist_ = before.playlist.geometry.topLeft();
  if (before.keyboard.exists) savedKeyboard_ = before.keyboard.geometry.topLeft();
  showMaximized();
  applyLayout();

  const int screenBottom = before.screen.y() + before.screen.height();
  if (!before.mainMinimised && !before.compactMode) {
    host_.setMainCompact(true);
    // Switching to compact changes the main window's size, and the height below has to be the new
    // one.
    const LyricsSurroundings compact = host_.surroundings();
    const QRect& m = compact.mainWindow;
    // With the screen ending at 12000 and a main window 1000 high, the top is 11000. A keyboard
    // window 2000 high lands at 11000 - 2000 - 60 = 8940. Its left edge is chosen so that both
    // right edges meet.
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
      // Read after the roll, so the rolled height is the one subtracted; the playlist then ends 60
      // above the main window.
      const LyricsSurroundings rolled = host_.surroundings();
      host_.movePeer(PeerWindow::Playlist, QPoint(rolled.mainWindow.x(), rolled.mainWindow.y() -
                                                                           rolled.playlist.geometry.height() - 60));
    }
    host_.focusPlaylist();
  }
  // Comes after the main window and the playlist, so the keyboard window holds the focus in the
  // end.
  if (now.keyboard.shown) host_.focusKeyboard();
  emit stateChanged();
}

void TechInfo::cmdNormal_Click() {
  if (!maximised_) return;
  // The flag goes down before showNormal for the sake of the layout that its resize triggers.
  maximised_ = false;
  showNormal();
  showMaximisedStrip(false);
  applyLayout();
  // Used through to the end, although the windows are hidden in between: its shown flags record
  // which ones to show again.
  const LyricsSurroundings s = host_.surroundings();
  if (s.playlist.shown) host_.showPeer(PeerWindow::Playlist, false);
  if (s.keyboard.shown) host_.showPeer(PeerWindow::Keyboard, false);
  if (s.compactMode) {
    host_.setMainCompact(false);
    if (savedMain_) host_.moveMainWindow(*savedMain_);
  }
  if (s.playlist.rolledUp && s.playlist.exists) {
    host_.rollPlaylist();
    // An empty value means that no playlist existed at the maximise, so it stays where it is.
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

// Swaps the two sets of strip controls. The rule and cmdNormal belong to the maximised strip, the
// roll button and cmdMax to the normal one.
void TechInfo::showMaximisedStrip(bool maximised) {
  frame->rollButton()->setVisible(!maximised);
  cmdMax->setVisible(!maximised);
  cmdNormal->setVisible(maximised);
  FraBordo->setVisible(maximised);
}

// Later calls end up in front of earlier ones, so the keyboard window comes last and is the one
// left with the focus when shown.
void TechInfo::bringPeersForward() {
  const LyricsSurroundings s = host_.surroundings();
  host_.focusMainWindow();
  if (s.playlist.shown) host_.focusPlaylist();
  if (s.keyboard.shown) host_.focusKeyboard();
}

// ------------------------------------------------------------------ size and print

void TechInfo::cmdBig_Click() {
  // The next size is reckoned from the present one, so repeated clicks add up; applyFont makes the
  // change visible.
  fontSize_ = Larger_Font_Size(fontSize_);
  applyFont();
}

void TechInfo::cmdSmall_Click() {
  fontSize_ = Smaller_Font_Size(fontSize_);
  applyFont();
}

void TechInfo::cmdPrint_Click() {
  Print_With_Dialog(host_.printing(), this, content_.printText(host_.songTitle(), host_.songPath()));
}

// ------------------------------------------------------------------ keys and mouse

namespace {
// The lyrics window's share of the shared shortcuts, over its host.
class LyricsShortcuts : public ShortcutCommands {
 public:
  // One object serves one key press. s_ holds the conditions as they were when the key came in,
  // and the commands act on the live host and window.
  LyricsShortcuts(LyricsHost& host, TechInfo& window) : host_(host), win_(window), s_(host.surroundings()) {}
  bool busy() const override { return host_.busy(); }
  bool fileLoaded() const override { return s_.fileLoaded; }
  // Shortcuts that ask for a loaded song get no for an answer in this window, whatever fileLoaded
  // says.
  bool songLoaded() const override { return false; }
  bool playEnabled() const override { return s_.playEnabled; }
  bool playingOrPaused() const override { return s_.playingOrPaused; }
  bool playlistShown() const override { return s_.playlist.shown; }
  bool keyboardShown() const override { return s_.keyboard.shown; }
  bool trackPanelShown() const override { return s_.trackPanelShown; }
  // Read from the host at the moment of the question, because a command run by the same key may
  // have switched it.
  bool tooltipsOn() const override { return host_.surroundings().tooltipsOn; }
  void play() override { host_.play(); }
  void pause() override { host_.pause(); }
  void stop() override { host_.stop(); }
  void openFile() override { host_.openCommand(); }
  void volumeControl() override { host_.showVolumeControl(); }
  void focusPlaylist() override { host_.focusPlaylist(); }
  void focusOffscreenButton() override { host_.focusTrucco(); }
  void altFunction(int qtKey) override { host_.altKey(qtKey); }
  void selectTrackRow(int n, bool plusTwelve) override { host_.selectTrackRow(n, plusTwelve); }
  void showHelp(int topic) override { host_.showHelp(topic); }
  void chooseLanguage() override { host_.chooseLanguage(); }
  void refreshMainTooltips() override { host_.refreshMainTooltips(); }
  void closeWindow() override { win_.cmdExit_Click(); }
  void captionsAgain() override {
    win_.Set_Captions();
    win_.Set_Tooltips();  // its own tooltips follow the new language too
  }
  // Only the about box yields after Space and only the picker applies a pick; their tables never
  // ask this window for either.
  void applyPick() override {}
  void yield() override {}

 private:
  LyricsHost& host_;
  TechInfo& win_;
  const LyricsSurroundings s_;
};
}  // namespace

bool TechInfo::Form_KeyDown(int key, Qt::KeyboardModifiers mods, bool autoRepeat) {
  LyricsShortcuts shortcuts(host_, *this);
  return Shared_Shortcut(ShortcutWindow::Lyrics, Shortcut_Key_Of(key, mods, ShortcutKey::Phase::Press, autoRepeat),
                         shortcuts)
      .consumed;
}

void TechInfo::Form_KeyUp(int key, Qt::KeyboardModifiers mods) {
  // Only Shift, Ctrl and Alt are compared, so a keypad flag does not spoil the match. The copy is
  // made when C comes up with Ctrl still held.
  const Qt::KeyboardModifiers m = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key != Qt::Key_C || m != Qt::ControlModifier) return;
  // The copyright box copies its own selection as it always does.
  if (focusWidget() == txtCopyr) return;
  QString selected = txtLyric->textCursor().selectedText();
  // selectedText marks paragraph ends with U+2029; they become line feeds so that other programs
  // see separate lines.
  selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  QApplication::clipboard()->setText(selected);
}

// The widget that gets a key first: the focused child, or the window itself when no child has the
// focus. The filter compares with it to handle each key once.
QObject* TechInfo::keyTarget() {
  QWidget* f = focusWidget();
  return f ? static_cast<QObject*>(f) : this;
}

// Receives the events of the window and its children before they do. True ends an event here, and
// a break lets it go on to its widget.
bool TechInfo::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      // Seen once, where it arrives first; a key a control ignores travels up through its parents.
      if (watched != keyTarget()) break;
      // A key used by a shortcut stops here, so the text box does not act on it as well.
      if (Form_KeyDown(k->key(), k->modifiers(), k->isAutoRepeat())) return true;
      break;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(event);
      // Holding a key down sends repeated releases; only the real one counts, so a held Ctrl+C
      // copies once.
      if (k->isAutoRepeat() || watched != keyTarget()) break;
      Form_KeyUp(k->key(), k->modifiers());
      if (watched == txtLyric && host_.surroundings().keyboard.shown) host_.focusKeyboard();
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (watched == ImgCorner && me->button() == Qt::LeftButton) {
        ImgCorner_MouseDown(pointerTw(me));
        return true;
      }
      // The press is not swallowed, so the text box still gets it after the other windows have
      // come forward.
      if (watched == txtLyric->viewport() && maximised_) bringPeersForward();
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (watched == ImgCorner && me->button() == Qt::LeftButton) {
        ImgCorner_MouseUp(pointerTw(me));
        return true;
      }
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}
