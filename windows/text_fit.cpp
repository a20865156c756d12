#include "windows/text_fit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

// The least height of the room a style leaves a line of text in that shows a line of `font`
// whole: the ink of its capitals, ascenders, descenders and underscores, with the font's line
// centred in the room as the styles draw it (a text box rounds the centring up, other controls
// down).
enum class TextCentring { TextBox, Control };
int textRoomNeeded(const QFont& font, TextCentring centring) {
  const QFontMetrics fm(font);
  const QRect ink = fm.tightBoundingRect(QStringLiteral("Mbdfhklgjpqy_|()"));
  for (int h = 1; h < 4 * fm.height(); ++h) {
    const int lineTop = centring == TextCentring::TextBox ? (h - fm.height() + 1) / 2 : (h - fm.height()) / 2;
    const int baseline = lineTop + fm.ascent();
    if (baseline + ink.top() >= 0 && baseline + ink.bottom() <= h - 1) return h;
  }
  return fm.height();
}

// The room the style leaves a text box's line of text: inside its frame and padding and the
// box's own margins, as the box lays its text out.
int lineEditRoom(const QLineEdit& e) {
  QStyleOptionFrame opt;
  opt.initFrom(&e);
  opt.rect = e.rect();
  opt.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &e) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  if (e.isReadOnly()) opt.state |= QStyle::State_ReadOnly;
  return e.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &e).marginsRemoved(e.textMargins()).height();
}

// The same for a closed drop-down list: the field its current text is drawn in.
int comboRoom(const QComboBox& c) {
  QStyleOptionComboBox opt;
  opt.initFrom(&c);
  opt.editable = c.isEditable();
  opt.frame = c.hasFrame();
  opt.currentText = c.currentText();
  opt.iconSize = c.iconSize();
  opt.subControls = QStyle::SC_All;
  return c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c).height();
}

// How much higher `w` must be for its text to show whole: 0 when it does, or when it is not a
// text control the rule looks after. A box that edits its text (an editable list, a spin box)
// holds a text box, measured instead: the box grows for it.
int shortfall(QWidget& w) {
  if (auto* c = qobject_cast<QComboBox*>(&w)) {
    if (c->isEditable()) return c->lineEdit() ? std::max(0, shortfall(*c->lineEdit())) : 0;
    return std::max(0, textRoomNeeded(c->font(), TextCentring::Control) - comboRoom(*c));
  }
  if (auto* s = qobject_cast<QAbstractSpinBox*>(&w)) {
    auto* e = s->findChild<QLineEdit*>();
    return e ? shortfall(*e) : 0;
  }
  if (auto* e = qobject_cast<QLineEdit*>(&w))
    return std::max(0, textRoomNeeded(e->font(), TextCentring::TextBox) - lineEditRoom(*e));
  return 0;
}

// A box's own text box is sized by the box.
bool partOfABox(const QWidget& w) {
  const QWidget* p = w.parentWidget();
  return qobject_cast<const QLineEdit*>(&w) &&
         (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p));
}

bool placedByLayout(const QWidget& w) {
  const QWidget* p = w.parentWidget();
  return p && p->layout() && p->layout()->indexOf(const_cast<QWidget*>(&w)) >= 0;
}

void setHeight(QWidget& w, int height) {
  if (w.minimumHeight() == w.maximumHeight())
    w.setFixedHeight(height);
  else
    w.resize(w.width(), height);
}

void makeRoomFor(QWidget& grown);

// `w` grows by `by` downwards, and room is made for it.
void grow(QWidget& w, int by) {
  setHeight(w, w.height() + by);
  makeRoomFor(w);
}

// What `grown` now covers below its top moves down under it, and so on for what that covers;
// what holds them grows when they no longer fit in it. A window grows as much; one placed by a
// layout leaves the rest to it.
void makeRoomFor(QWidget& grown) {
  if (grown.isWindow()) return;
  QWidget& parent = *grown.parentWidget();
  if (placedByLayout(grown)) return;
  QList<QWidget*> moved{&grown};
  for (bool again = true; again;) {
    again = false;
    for (QWidget* s : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (s->isWindow() || moved.contains(s) || placedByLayout(*s)) continue;
      for (QWidget* m : moved) {
        const QRect over = m->geometry();
        if (s->y() > over.top() && s->geometry().intersects(over)) {
          s->move(s->x(), over.bottom() + 1);
          moved << s;
          again = true;
          break;
        }
      }
    }
  }
  int lowest = 0;
  for (const QWidget* m : moved) lowest = std::max(lowest, m->geometry().bottom());
  const int spill = lowest - parent.contentsRect().bottom();
  if (spill > 0) {
    if (parent.isWindow())
      setHeight(parent, parent.height() + spill);
    else
      grow(parent, spill);
  }
}

}  // namespace

bool fitTextControls(QWidget& window) {
  bool grew = false;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->window() != &window || partOfABox(*w) || placedByLayout(*w)) continue;
    // A style that pads in proportion to the height asks again.
    for (int tries = 0; tries < 3; ++tries) {
      const int by = shortfall(*w);
      if (by == 0) break;
      grow(*w, by);
      grew = true;
    }
  }
  // A window sized by its layout takes the new size before it is shown.
  if (grew && window.layout()) window.layout()->activate();
  return grew;
}

namespace {
class TextFitOnShow : public QObject {
 public:
  explicit TextFitOnShow(QObject& owner) : QObject(&owner) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A window's Show comes before the window is on the screen, its controls polished in the
    // style it is drawn with.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow()) fitTextControls(*w);
    }
    return false;
  }
};
}  // namespace

void fitTextControlsAsWindowsShow(QObject& owner) { new TextFitOnShow(owner); }
