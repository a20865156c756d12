#include "companions/picker/instrument_picker_window.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/twips.h"
#include "companions/instrument_list.h"
#include "windows/own_look.h"

InstrumentPickerWindow::InstrumentPickerWindow(PickerSong& song, PickerHost& host, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), host_(host), picker_(song) {
  setObjectName(QStringLiteral("InstrumentPickerWindow"));
  useOwnWindowPalette(*this);
  resize(twips::sizePx(1890, 285));
  instrumentCombo = new InstrumentNameBox(this);
  instrumentCombo->setObjectName(QStringLiteral("instrumentCombo"));
  instrumentCombo->setGeometry(twips::rectPx(0, -10, 1899, 315));
  // Black on the fixed light yellow: the button ink of the program's own palette, on any desktop.
  // No frame: the box is as high as the grid's row it lies over, all of which its name needs.
  instrumentCombo->setStyleSheet(QStringLiteral(
      "QComboBox { background: #ffff80; color: black; combobox-popup: 0; border: none; padding: 0 0 0 2px; }"));
  connect(instrumentCombo, &QComboBox::activated, this, &InstrumentPickerWindow::instrumentComboClicked);
  // Every key reaches the window first, the open list's too.
  installEventFilter(this);
  instrumentCombo->installEventFilter(this);
  instrumentCombo->view()->installEventFilter(this);
  loadWindow();
}

void InstrumentPickerWindow::loadWindow() { fillInstrumentNames(instrumentCombo); }

void InstrumentPickerWindow::openOver(int row, int program, const QRect& cell, const QFont& font) {
  picker_.open(row, program);
  if (program >= 0 && program < instrumentCombo->count()) {
    const QSignalBlocker block(instrumentCombo);
    instrumentCombo->setCurrentIndex(program);
  }
  // The picker takes the place of the cell and nothing more: the grid's font, the row's height
  // and the column's width, so it neither hides the next row nor reads larger than the grid.
  setFont(font);
  instrumentCombo->setFont(font);
  instrumentCombo->view()->setFont(font);
  if (cell.isValid()) {
    setFixedSize(cell.size());
    instrumentCombo->setGeometry(rect());
  }
  instrumentCombo->view()->setMinimumWidth(instrumentCombo->listWidth());
  move(cell.topLeft());
  show();
  raise();
  activateWindow();
  instrumentCombo->setFocus(Qt::OtherFocusReason);
}

void InstrumentPickerWindow::instrumentComboClicked(int index) {
  if (picker_.instrumentComboClicked(index)) {
    afterApply();
    hide();
  }
}

void InstrumentPickerWindow::afterApply() { host_.focusAfterPick(); }

void InstrumentPickerWindow::applyAndUnload() {
  QAbstractItemView* view = instrumentCombo->view();
  if (view->isVisible()) {
    // Enter in the open list takes the entry it points at.
    if (view->currentIndex().isValid()) {
      const QSignalBlocker block(instrumentCombo);
      instrumentCombo->setCurrentIndex(view->currentIndex().row());
    }
    instrumentCombo->hidePopup();
  }
  picker_.moveTo(instrumentCombo->currentIndex());
  if (picker_.applyShown()) afterApply();
  hide();
  emit unloadRequested();
}

namespace {
// The picker's share of the shared shortcuts: the function keys up to F12 apply its pick first.
class PickerShortcuts : public MainWindowShortcuts {
 public:
  PickerShortcuts(PickerHost& host, InstrumentPickerWindow& window) : MainWindowShortcuts(host), win_(window) {}
  void applyPick() override { win_.applyAndUnload(); }

 private:
  InstrumentPickerWindow& win_;
};
}  // namespace

bool InstrumentPickerWindow::windowKeyPressed(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
  // Its own keys first: Up and Down browse the list (which then moves), Enter and Backspace apply.
  // With Alt they step the track panel's transposition instead, and the list neither moves nor
  // opens.
  if ((key == Qt::Key_Down || key == Qt::Key_Up) && !(modifiers & Qt::AltModifier)) {
    picker_.browse();
    return false;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace) {
    applyAndUnload();
    return true;
  }
  PickerShortcuts shortcuts(host_, *this);
  return sharedShortcut(ShortcutWindow::Picker, shortcutKeyOf(key, modifiers, ShortcutKey::Phase::Press, autoRepeat),
                         shortcuts).consumed;
}

bool InstrumentPickerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Seen once, where it arrives first: the open list, else the focused list, else the window.
    QWidget* focused = focusWidget();
    QObject* first = instrumentCombo->view()->isVisible() ? static_cast<QObject*>(instrumentCombo->view())
                     : focused                        ? static_cast<QObject*>(focused)
                                                      : static_cast<QObject*>(this);
    if (watched == first) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (windowKeyPressed(k->key(), k->modifiers(), k->isAutoRepeat())) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void InstrumentPickerWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
  emit unloadRequested();
}

// --- the slot ------------------------------------------------------------------------------

InstrumentPickerSlot::InstrumentPickerSlot(PickerSong& song, PickerHost& host, std::function<QWidget*()> owner)
    : song_(song), host_(host), owner_(std::move(owner)) {}

InstrumentPickerSlot::~InstrumentPickerSlot() { delete window_.data(); }

void InstrumentPickerSlot::show(int row, int program, const QRect& cell, const QFont& gridFont) {
  if (!window_) {
    window_ = new InstrumentPickerWindow(song_, host_, owner_ ? owner_() : nullptr);
    QObject::connect(window_, &InstrumentPickerWindow::unloadRequested, window_, [this] { unload(); });
  }
  window_->openOver(row, program, cell, gridFont);
}

void InstrumentPickerSlot::commit() {
  if (window_) window_->applyAndUnload();
}

void InstrumentPickerSlot::unload() {
  if (!window_) return;
  InstrumentPickerWindow* w = window_;
  window_.clear();
  w->hide();
  w->deleteLater();
}

// --- the list of names ---------------------------------------------------------------------

namespace {
QRect nameRoom(const QComboBox& box, const QStyleOptionComboBox& opt) {
  return box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box);
}
}  // namespace

QString InstrumentNameBox::shownText() const {
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // The label is drawn a pixel in from each side of its room.
  const int room = std::max(0, nameRoom(*this, opt).width() - 2);
  return fontMetrics().elidedText(currentText(), Qt::ElideRight, room);
}

int InstrumentNameBox::listWidth() const {
  const QFontMetrics fm(view()->font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
  // Room for the item's margins and the list's scroll bar.
  const int margins = 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
  return widest + margins + view()->verticalScrollBar()->sizeHint().width();
}

void InstrumentNameBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  opt.currentText = shownText();
  p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}
