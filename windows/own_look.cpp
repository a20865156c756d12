#include "windows/own_look.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygon>
#include <QChildEvent>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

QPalette ownWindowPalette() {
  const QColor face(0xC0, 0xC0, 0xC0);
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool off = g == QPalette::Disabled;
    // Disabled ink: the classic grey, clearly apart from black on the grey face.
    const QColor ink = off ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
    p.setColor(g, QPalette::Window, face);
    p.setColor(g, QPalette::WindowText, ink);
    p.setColor(g, QPalette::Base, off ? face : QColor(Qt::white));
    p.setColor(g, QPalette::AlternateBase, QColor(0xF0, 0xF0, 0xF0));
    p.setColor(g, QPalette::Text, ink);
    p.setColor(g, QPalette::Button, face);
    p.setColor(g, QPalette::ButtonText, ink);
    p.setColor(g, QPalette::BrightText, Qt::white);
    p.setColor(g, QPalette::Light, Qt::white);
    p.setColor(g, QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
    p.setColor(g, QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(g, QPalette::Dark, QColor(0x80, 0x80, 0x80));
    p.setColor(g, QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    p.setColor(g, QPalette::Highlight, off ? QColor(0x80, 0x80, 0x80) : QColor(0x00, 0x00, 0x80));
    p.setColor(g, QPalette::HighlightedText, Qt::white);
    p.setColor(g, QPalette::Link, QColor(0x00, 0x00, 0xC0));
    p.setColor(g, QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
    p.setColor(g, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(g, QPalette::ToolTipText, Qt::black);
    p.setColor(g, QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
  }
  return p;
}

QStyle* ownWindowStyle() {
  // One for the program, made with the first own window; the application owns it.
  static QPointer<QStyle> style;
  if (!style) {
    style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style) style->setParent(qApp);
  }
  return style;
}

namespace {
constexpr const char* kOwnWindow = "ownLookWindow";
constexpr const char* kOwnStyleGiven = "ownLookStyleGiven";

bool isPopUp(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return type == Qt::Popup || type == Qt::ToolTip;
}

// A window with a system caption opened on one of ours (a message box, a file dialog, the about
// box): it takes the desktop's palette, font and style, as the same dialog opened elsewhere does,
// not the ones it would inherit from the window it belongs to.
void followDesktop(QWidget& dialog) {
  dialog.setStyle(QApplication::style());
  dialog.setPalette(QApplication::palette(&dialog));
  dialog.setFont(QApplication::font(&dialog));
}

// A style sheet anywhere in a window stops a palette from reaching the widgets below it (they
// take the desktop's). So every widget of the window, also one made later, is given the palette
// itself once it is polished; the roles a widget set for itself (a lamp's colour) stay its own.
// Each also gets the one style that draws every part in the palette's colours: a desktop style
// may paint a button's face in a dark colour of its own under the palette's black ink.
class OwnPaletteKeeper : public QObject {
 public:
  explicit OwnPaletteKeeper(QWidget& window) : QObject(&window), palette_(ownWindowPalette()) {}

  void adopt(QWidget* w) {
    w->installEventFilter(this);
    take(w);
  }

  // The widget's own roles over its parent's (the window's palette for a window), every role then
  // set: a palette with no role marked as set would leave the widget on the desktop's. The parent
  // is taken first, so a text box's black ground reaches the viewport inside it.
  void take(QWidget* w) {
    if (!w->property(kOwnStyleGiven).toBool()) {
      w->setProperty(kOwnStyleGiven, true);
      if (QStyle* own = ownWindowStyle()) w->setStyle(own);
    }
    const QWidget* parent = w->isWindow() ? nullptr : w->parentWidget();
    QPalette p = w->palette().resolve(parent ? parent->palette() : palette_);
    p.setResolveMask(p.resolveMask() | palette_.resolveMask());
    w->setPalette(p);
    if (parent) keepWindowFont(w, *parent);
  }

  // The same holds for the font: below a style sheet, or once given its own style, a widget takes
  // the desktop's font instead of its window's design face (wider here), and the captions fitted
  // in it shrink more than the design meant. A widget that set no font of its own shows its
  // parent's; one that did keeps its own size and style in its parent's family, unless it chose
  // another family than the desktop's (a narrower face, a fixed-width list).
  static void keepWindowFont(QWidget* w, const QWidget& parent) {
    const QFont inherited = parent.font();
    const QString desktopFamily = QApplication::font().family();
    if (inherited.family() == desktopFamily) return;  // the window keeps the desktop's font
    if (!w->testAttribute(Qt::WA_SetFont)) {
      if (w->font() != inherited) w->setFont(inherited);
      return;
    }
    if (w->font().family() != desktopFamily) return;
    QFont own = w->font();
    own.setFamilies(inherited.families());
    own.setFamily(inherited.family());
    w->setFont(own);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A style sheet set later polishes the widgets again, with the desktop's palette.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::Polish)
      if (auto* w = qobject_cast<QWidget*>(watched)) take(w);
    if (event->type() == QEvent::ChildPolished)
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
        if (child->isWindow() && !isPopUp(child)) {
          // Another own window keeps its own keeper; any other window follows the desktop.
          if (!child->property(kOwnWindow).toBool()) followDesktop(*child);
          return false;
        }
        // The child's own children were polished before it: they are taken with it.
        adopt(child);
        for (QWidget* below : child->findChildren<QWidget*>()) adopt(below);
      }
    return false;
  }

 private:
  QPalette palette_;
};
}  // namespace

void useOwnWindowPalette(QWidget& window) {
  // The caption's menu and the lists' pop-ups are windows of their own: they take it too.
  window.setAttribute(Qt::WA_WindowPropagation);
  window.setProperty(kOwnWindow, true);
  window.setPalette(ownWindowPalette());
  auto* keeper = new OwnPaletteKeeper(window);
  window.installEventFilter(keeper);
  keeper->take(&window);
}

QIcon ownCaptionGlyph(CaptionGlyph glyph) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  const QColor ink = ownWindowPalette().color(QPalette::Active, QPalette::ButtonText);
  p.setPen(QPen(ink, 1));
  switch (glyph) {
    case CaptionGlyph::Maximise:
      p.drawRect(3, 3, 9, 9);
      p.fillRect(3, 3, 10, 2, ink);
      break;
    case CaptionGlyph::Restore:
      p.drawRect(6, 2, 7, 6);
      p.fillRect(6, 2, 8, 2, ink);
      p.fillRect(2, 6, 8, 7, Qt::transparent);
      p.drawRect(2, 6, 7, 6);
      p.fillRect(2, 6, 8, 2, ink);
      break;
    case CaptionGlyph::Close:
      p.setPen(QPen(ink, 2));
      p.drawLine(4, 4, 11, 11);
      p.drawLine(11, 4, 4, 11);
      break;
    case CaptionGlyph::RollUp:
    case CaptionGlyph::RollDown: {
      const bool up = glyph == CaptionGlyph::RollUp;
      const QPolygon tip = up ? QPolygon({QPoint(3, 10), QPoint(12, 10), QPoint(8, 5)})
                              : QPolygon({QPoint(3, 6), QPoint(12, 6), QPoint(8, 11)});
      p.setBrush(ink);
      p.drawPolygon(tip);
      break;
    }
  }
  p.end();
  return QIcon(pm);
}

QString ownSliderStyleSheet() {
  return QStringLiteral(
      "QSlider::groove:horizontal { height: 4px; background: #808080; border: 1px solid #404040; }"
      "QSlider::handle:horizontal { width: 8px; margin: -3px 0; background: #e0e0e0; border: 1px solid #404040; }");
}
