#include "companions/picker/frm_instr.h"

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
#include "app/own_look.h"

frmInstr::frmInstr(PickerSong& song, PickerHost& host, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), host_(host), picker_(song) {
  setObjectName(QStringLiteral("frmInstr"));
  Use_Own_Window_Palette(*this);
  resize(twips::sizePx(1890, 285));
  ComboPatch = new InstrumentNameBox(this);
  ComboPatch->setObjectName(QStringLiteral("ComboPatch"));
  ComboPatch->setGeometry(twips::rectPx(0, -10, 1899, 315));
  // Black on the fixed light yellow: the button ink of the program's own palette, on any desktop.
  ComboPatch->setStyleSheet(QStringLiteral("QComboBox { background: #ffff80; color: black; combobox-popup: 0; }"));
  connect(ComboPatch, &QComboBox::activated, this, &frmInstr::ComboPatch_Click);
  // Every key reaches the window first, the open list's too.
  installEventFilter(this);
  ComboPatch->installEventFilter(this);
  ComboPatch->view()->installEventFilter(this);
  Form_Load();
}

void frmInstr::Form_Load() { Fill_Instrument_Names(ComboPatch); }

void frmInstr::openOver(int row, int program, const QRect& cell, const QFont& font) {
  picker_.open(row, program);
  if (program >= 0 && program < ComboPatch->count()) {
    const QSignalBlocker block(ComboPatch);
    ComboPatch->setCurrentIndex(program);
  }
  // The picker takes the place of the cell and nothing more: the grid's font, the row's height
  // and the column's width, so it neither hides the next row nor reads larger than the grid.
  setFont(font);
  ComboPatch->setFont(font);
  ComboPatch->view()->setFont(font);
  if (cell.isValid()) {
    setFixedSize(cell.size());
    ComboPatch->setGeometry(rect());
  }
  ComboPatch->view()->setMinimumWidth(ComboPatch->listWidth());
  move(cell.topLeft());
  show();
  raise();
  activateWindow();
  ComboPatch->setFocus(Qt::OtherFocusReason);
}

void frmInstr::ComboPatch_Click(int index) {
  if (picker_.ComboPatch_Click(index)) {
    afterApply();
    hide();
  }
}

void frmInstr::afterApply() { host_.focusAfterPick(); }

void frmInstr::applyAndUnload() {
  QAbstractItemView* view = ComboPatch->view();
  if (view->isVisible()) {
    // Enter in the open list takes the entry it points at.
    if (view->currentIndex().isValid()) {
      const QSignalBlocker block(ComboPatch);
      ComboPatch->setCurrentIndex(view->currentIndex().row());
    }
    ComboPatch->hidePopup();
  }
  picker_.moveTo(ComboPatch->currentIndex());
  if (picker_.applyShown()) afterApply();
  hide();
  emit unloadRequested();
}

namespace {
// The picker's share of the shared shortcuts: the function keys up to F12 apply its pick first.
class PickerShortcuts : public MainWindowShortcuts {
 public:
  PickerShortcuts(PickerHost& host, frmInstr& window) : MainWindowShortcuts(host), win_(window) {}
  void applyPick() override { win_.applyAndUnload(); }

 private:
  frmInstr& win_;
};
}  // namespace

bool frmInstr::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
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
  return Shared_Shortcut(ShortcutWindow::Picker, Shortcut_Key_Of(key, modifiers, ShortcutKey::Phase::Press, autoRepeat),
                         shortcuts).consumed;
}

bool frmInstr::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Seen once, where it arrives first: the open list, else the focused list, else the window.
    QWidget* focused = focusWidget();
    QObject* first = ComboPatch->view()->isVisible() ? static_cast<QObject*>(ComboPatch->view())
                     : focused                        ? static_cast<QObject*>(focused)
                                                      : static_cast<QObject*>(this);
    if (watched == first) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (Form_KeyDown(k->key(), k->modifiers(), k->isAutoRepeat())) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmInstr::closeEvent(QCloseEvent* event) {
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
    window_ = new frmInstr(song_, host_, owner_ ? owner_() : nullptr);
    QObject::connect(window_, &frmInstr::unloadRequested, window_, [this] { unload(); });
  }
  window_->openOver(row, program, cell, gridFont);
}

void InstrumentPickerSlot::commit() {
  if (window_) window_->applyAndUnload();
}

void InstrumentPickerSlot::unload() {
  if (!window_) return;
  frmInstr* w = window_;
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
