/*
 * Builds the title strip's widgets once and afterwards only moves, shows, enables or relabels
 * them; those widgets hold all its state. Button clicks and the menu entry are passed straight on
 * as signals, while mouse actions on the icon and the title go through eventFilter, which turns
 * them into drag, roll or hide signals or opens the menu. Nothing here moves the window itself:
 * place and showMaximised have to be called for the strip to follow it.
 */
#include "companions/lyrics/lyrics_caption_strip.h"

#include <QAction>
#include <algorithm>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include "app/twips.h"
#include "companions/lyrics/lyrics_layout.h"

namespace {
constexpr int kStripHeight = 300;

// Screen coordinates, not the label's own, because a label that moves with its window would shift
// the origin during a drag. Fractions of a pixel are dropped before the conversion.
QPoint pointerTw(const QMouseEvent* e) {
  const QPointF g = e->globalPosition();
  return QPoint(twips::fromPx(int(g.x())), twips::fromPx(int(g.y())));
}

QToolButton* titleButton(QWidget* parent, QStyle::StandardPixmap icon, const char* name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setIcon(parent->style()->standardIcon(icon));
  b->setAutoRaise(false);
  b->setFocusPolicy(Qt::NoFocus);
  b->resize(twips::sizePx(lyrics::kTitleButton, lyrics::kTitleButton));
  return b;
}
}  // namespace

LyricsCaptionStrip::LyricsCaptionStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CaptionStrip"));

  ImgCaption = new QLabel(this);
  ImgCaption->setObjectName(QStringLiteral("ImgCaption"));
  ImgCaption->setGeometry(twips::rectPx(80, 60, 195, 195));
  ImgCaption->setScaledContents(true);
  ImgCaption->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32));

  LabCaption = new QLabel(this);
  LabCaption->setObjectName(QStringLiteral("LabCaption"));
  LabCaption->setGeometry(twips::rectPx(345, 75, lyrics::kCaptionWidth, 195));
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(6.75);
  f.setBold(true);
  LabCaption->setFont(f);
  LabCaption->setAlignment(Qt::AlignCenter);

  CmdBar = titleButton(this, QStyle::SP_TitleBarShadeButton, "CmdBar");
  cmdMax = titleButton(this, QStyle::SP_TitleBarMaxButton, "cmdMax");
  cmdNormal = titleButton(this, QStyle::SP_TitleBarNormalButton, "cmdNormal");
  cmdExit = titleButton(this, QStyle::SP_TitleBarCloseButton, "cmdExit");
  // The strip starts in its normal state, with restore hidden; maximise stays greyed until
  // setMaximiseEnabled turns it on.
  cmdNormal->hide();
  cmdMax->setEnabled(false);

  FraBordo = new QFrame(this);
  FraBordo->setObjectName(QStringLiteral("FraBordo"));
  FraBordo->setFrameShape(QFrame::HLine);
  FraBordo->setFrameShadow(QFrame::Sunken);
  FraBordo->hide();

  SPPopup = new QMenu(this);
  SPClose = SPPopup->addAction(QString());

  connect(CmdBar, &QToolButton::clicked, this, &LyricsCaptionStrip::rollRequested);
  connect(cmdMax, &QToolButton::clicked, this, &LyricsCaptionStrip::maximiseRequested);
  connect(cmdNormal, &QToolButton::clicked, this, &LyricsCaptionStrip::restoreRequested);
  connect(cmdExit, &QToolButton::clicked, this, &LyricsCaptionStrip::hideRequested);
  connect(SPClose, &QAction::triggered, this, &LyricsCaptionStrip::hideRequested);
  // Labels emit no signals for presses or double clicks, so their events are caught here before
  // the labels see them.
  ImgCaption->installEventFilter(this);
  LabCaption->installEventFilter(this);
}

void LyricsCaptionStrip::setCaption(const QString& text) { LabCaption->setText(text); }
QString LyricsCaptionStrip::caption() const { return LabCaption->text(); }
void LyricsCaptionStrip::setCloseItemText(const QString& text) { SPClose->setText(text); }

void LyricsCaptionStrip::setTooltips(const QString& roll, const QString& maximise, const QString& restore,
                                     const QString& close) {
  CmdBar->setToolTip(roll);
  cmdMax->setToolTip(maximise);
  cmdNormal->setToolTip(restore);
  cmdExit->setToolTip(close);
}

void LyricsCaptionStrip::place(const LyricsLayout& l, int windowWidth) {
  setGeometry(twips::rectPx(0, 0, windowWidth, kStripHeight));
  LabCaption->move(twips::pointPx(l.captionLeft, 75));
  LabCaption->setAlignment(l.captionCentred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  CmdBar->move(twips::pointPx(l.barLeft, 40));
  // captionCentred doubles as the not-rolled-up flag, since lyricsLayout sets it to the opposite
  // of rolledUp.
  CmdBar->setIcon(style()->standardIcon(l.captionCentred ? QStyle::SP_TitleBarShadeButton
                                                          : QStyle::SP_TitleBarUnshadeButton));
  cmdMax->move(twips::pointPx(l.maxLeft, 40));
  cmdNormal->move(twips::pointPx(l.maxLeft, 45));
  cmdExit->move(twips::pointPx(l.exitLeft, 40));
  // Inset 45 twips at each side, so a width of 6495 gives a rule of 6405. ruleWidth is 0 unless
  // maximised, and max keeps that from becoming -90. Top 285 plus 15 ends exactly at the strip's
  // height.
  FraBordo->setGeometry(twips::rectPx(45, 285, std::max(0, l.ruleWidth - 90), 15));
  // The buttons stay above the title text, which may reach under them on the strip.
  for (QWidget* b : {static_cast<QWidget*>(CmdBar), static_cast<QWidget*>(cmdMax), static_cast<QWidget*>(cmdNormal),
                     static_cast<QWidget*>(cmdExit)})
    b->raise();
}

// Maximise and restore stand at the same left edge, so one is hidden whenever the other shows.
// Hiding maximise leaves its enabled state as it was.
void LyricsCaptionStrip::showMaximised(bool maximised) {
  CmdBar->setVisible(!maximised);
  cmdMax->setVisible(!maximised);
  cmdNormal->setVisible(maximised);
  FraBordo->setVisible(maximised);
}

void LyricsCaptionStrip::setMaximiseEnabled(bool enabled) { cmdMax->setEnabled(enabled); }
bool LyricsCaptionStrip::maximiseEnabled() const { return cmdMax->isEnabled(); }

bool LyricsCaptionStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ImgCaption && watched != LabCaption) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Other buttons on the icon open the menu and start no drag, so the release case below has
      // to ignore them too, or dragEnded would come without a dragStarted.
      if (watched == ImgCaption && me->button() != Qt::LeftButton) {
        SPPopup->popup(me->globalPosition().toPoint());
        return true;
      }
      emit dragStarted(pointerTw(me));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (watched == ImgCaption && me->button() != Qt::LeftButton) return true;
      emit dragEnded(pointerTw(me));
      return true;
    }
    // Qt sends this in place of the second press, so a double click emits dragStarted only once,
    // for its first press.
    case QEvent::MouseButtonDblClick:
      if (watched == LabCaption) emit rollRequested();
      else if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) emit hideRequested();
      return true;
    default:
      return false;
  }
}
