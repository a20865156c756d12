#include "player/tracks/device_name_box.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>

#include "windows/captions/caption_fit.h"

namespace {
// `text` cut after its last whole word that leaves room for the ellipsis; empty when not even
// the first word fits.
QString elidedAfterWord(const QFontMetrics& fm, const QString& text, int room) {
  const QString ellipsis(QChar(0x2026));
  for (qsizetype end = text.lastIndexOf(QLatin1Char(' ')); end > 0; end = text.lastIndexOf(QLatin1Char(' '), end - 1)) {
    const QString head = text.left(end).trimmed();
    if (!head.isEmpty() && fm.horizontalAdvance(head + ellipsis) <= room) return head + ellipsis;
  }
  return QString();
}
}  // namespace

DeviceNameBox::DeviceNameBox(QWidget* parent) : QComboBox(parent) {
  view()->setTextElideMode(Qt::ElideMiddle);  // only where the screen is narrower than a name
  connect(this, &QComboBox::currentIndexChanged, this, [this] { fitName(); });
  connect(model(), &QAbstractItemModel::dataChanged, this, [this] { fitName(); });
  fitName();
}

QString DeviceNameBox::nameTip() const {
  if (!elided_) return QString();
  return toolTip().trimmed().isEmpty() ? currentText() : currentText() + QLatin1Char('\n') + toolTip().trimmed();
}

void DeviceNameBox::fitName() {
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // The label is drawn a pixel inside the edit field on either side.
  const int room = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).width() - 2;
  const QString name = currentText();
  const CaptionFont fit = fitCaptionFont(font(), name, font().pointSizeF(), room);
  elided_ = !fit.fits;
  shownFont_ = elided_ ? font() : fit.font;
  shown_ = name;
  if (elided_ && currentData(kSentenceRole).toBool()) {
    // Words at the list's own size, in the family's narrower face where the system has one, so
    // that as many of them show as can.
    const QFont narrow = narrowerFace(font()).value_or(font());
    shown_ = elidedAfterWord(QFontMetrics(narrow), name, room);
    if (!shown_.isEmpty()) shownFont_ = narrow;
  }
  if (elided_ && (shown_ == name || shown_.isEmpty())) shown_ = QFontMetrics(shownFont_).elidedText(name, Qt::ElideMiddle, room);
  update();
}

void DeviceNameBox::showPopup() {
  int widest = 0;
  const QFontMetrics fm(view()->font());
  for (int i = 0; i < count(); ++i) widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
  // The items' own margins, the frame and a scroll bar, should the list need one.
  const int extra = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2 * view()->frameWidth() +
                    style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
  view()->setMinimumWidth(std::max(width(), widest + extra));
  QComboBox::showPopup();
}

void DeviceNameBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  p.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  opt.currentText = shown_;
  p.setFont(shownFont_);
  p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void DeviceNameBox::resizeEvent(QResizeEvent* e) {
  QComboBox::resizeEvent(e);
  fitName();
}

void DeviceNameBox::changeEvent(QEvent* e) {
  QComboBox::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) fitName();
}

bool DeviceNameBox::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && elided_) {
    QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), nameTip(), this);
    return true;
  }
  return QComboBox::event(e);
}
