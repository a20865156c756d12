#pragma once
// One table of every control of a window, run in the whole program: each row names a control (or a
// key, or a drop), puts the program in the state where it is enabled, works it as the user does
// and checks what the user then sees. The window's controls are found by walking it, so that a
// control that has no row fails the table.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#include "support/test_env.h"

// Texts show as texts when a row fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qvtable {

// A short wave file at `path` (its folder made, an older file replaced), for a row to play.
inline QString copyTone(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile::remove(path);
  QFile::copy(qvtest::fixture("media/tone.wav"), path);
  return path;
}

struct Row {
  const char* name;                  // the control, key or drop as the user meets it
  std::function<QObject*()> control;  // the control walked; empty for a key or a drop
  std::function<void()> prepare;      // the state in which it is enabled (may be empty)
  std::function<void()> act;          // what the user does
  std::function<void()> check;        // what the user sees: EXPECTs
};

// True when `o` lies inside a widget of kind T (not counting `o` itself), below `top`.
template <class T>
bool insideA(const QObject* o, const QWidget* top) {
  for (const QObject* p = o->parent(); p && p != top; p = p->parent())
    if (qobject_cast<const T*>(p)) return true;
  return false;
}

// Every control of `window` that a user can work: buttons and check boxes, the items of its menu
// bar, menus and pop-up menus (separators and submenu entries aside), sliders and scroll bars (not a list's
// own), lists, text boxes and drop-down lists (not the parts inside a drop-down list), and, with
// `labels`, the labels that take the mouse.
inline QList<QObject*> walkControls(QWidget* window, bool labels = false) {
  QList<QObject*> out;
  auto add = [&out](QObject* o) {
    if (!out.contains(o)) out << o;
  };
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (!insideA<QAbstractScrollArea>(b, window) && !insideA<QComboBox>(b, window) && !insideA<QMenuBar>(b, window))
      add(b);
  for (QMenu* m : window->findChildren<QMenu*>())
    for (QAction* a : m->actions())
      if (!a->isSeparator() && !a->menu()) add(a);
  for (QMenuBar* bar : window->findChildren<QMenuBar*>())
    for (QAction* a : bar->actions())
      if (!a->isSeparator() && !a->menu()) add(a);
  for (QAbstractSlider* s : window->findChildren<QAbstractSlider*>())
    if (!insideA<QAbstractScrollArea>(s, window)) add(s);
  for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
    if (!qobject_cast<QHeaderView*>(v) && !insideA<QComboBox>(v, window) && !insideA<QMenu>(v, window)) add(v);
  for (QLineEdit* e : window->findChildren<QLineEdit*>())
    if (!insideA<QComboBox>(e, window) && !insideA<QAbstractItemView>(e, window)) add(e);
  for (QComboBox* c : window->findChildren<QComboBox*>()) add(c);
  if (labels)
    for (QLabel* l : window->findChildren<QLabel*>())
      if (!l->testAttribute(Qt::WA_TransparentForMouseEvents)) add(l);
  return out;
}

inline QString describe(const QObject* o) {
  QString text;
  if (auto* a = qobject_cast<const QAction*>(o)) text = a->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(o)) text = b->text();
  if (auto* l = qobject_cast<const QLabel*>(o)) text = l->text();
  return QString::fromLatin1(o->metaObject()->className()) + " '" + o->objectName() + "' \"" + text + "\"";
}

// Every walked control of `window` has a row.
inline void expectEveryControlHasARow(QWidget* window, const std::vector<Row>& rows, bool labels = false) {
  QList<QObject*> covered;
  for (const Row& r : rows)
    if (r.control) covered << r.control();
  for (QObject* c : walkControls(window, labels))
    EXPECT_TRUE(covered.contains(c)) << "no row for " << describe(c).toStdString();
}

// Runs the rows in order, each under its name; `around` runs each row where its window is (a
// modal window's rows run inside its showing).
inline void runRows(const std::vector<Row>& rows,
                     const std::function<void(const std::function<void()>&)>& around = {}) {
  for (const Row& r : rows) {
    if (around) {
      around([&r] { runRows({r}); });
      continue;
    }
    SCOPED_TRACE(r.name);
    if (r.prepare) r.prepare();
    if (r.control) {
      QObject* c = r.control();
      ASSERT_NE(c, nullptr);
      // The row works the control in the state where the user can.
      if (auto* a = qobject_cast<QAction*>(c)) {
        EXPECT_TRUE(a->isEnabled());
      }
      if (auto* w = qobject_cast<QWidget*>(c)) {
        EXPECT_TRUE(w->isEnabled());
      }
    }
    r.act();
    r.check();
  }
}

// Lets queued events run for up to `ms` or until `done`. The bound is wide: a folder read or a
// probe on a starved machine can take seconds, and a row that runs on before its state is reached
// may open a modal window nobody answers.
inline bool settle(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::usleep(200);  // an idle loop returns at once: the bound is in time, not in turns
  }
  return done();
}

// A key pressed and released where the window's focus is, as the keyboard delivers it.
inline void key(QWidget* window, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  const QPointer<QWidget> t(target);
  QKeyEvent press(QEvent::KeyPress, k, mods, text);
  QApplication::sendEvent(target, &press);
  if (!t) return;
  QKeyEvent release(QEvent::KeyRelease, k, mods, text);
  QApplication::sendEvent(target, &release);
}

// A mouse press and release of `button` at `at` in `w` (double: a double-click after them).
inline void mouse(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton, bool twice = false) {
  const QPointer<QWidget> t(w);
  const QPointF global = w->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  if (!t) return;
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
  if (!twice || !t) return;
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), global, button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &dbl);
  if (!t) return;
  QApplication::sendEvent(w, &release);
}

// Files dropped from the file manager on `onto`: the drop goes where the platform sends it, to the
// first widget from there up that takes drops.
inline void drop(QWidget* onto, const QStringList& files) {
  QWidget* target = onto;
  while (target && !target->acceptDrops()) target = target->parentWidget();
  ASSERT_NE(target, nullptr) << "nothing takes the drop";
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& f : files) urls << QUrl::fromLocalFile(f);
  data.setUrls(urls);
  const QPointF at = target->mapFromGlobal(onto->mapToGlobal(QPointF(onto->rect().center())));
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  ASSERT_TRUE(enter.isAccepted()) << "the drop is refused";
  QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &dropped);
}

// The next modal window that opens (over `besides`, a modal window already open) is answered by
// `answer` (given the window), once.
inline void onNextModal(std::function<void(QWidget*)> answer, QWidget* besides = nullptr) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  const QPointer<QWidget> open(besides);
  QObject::connect(poll, &QTimer::timeout, [poll, answer, open] {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || m == open) return;
    poll->stop();
    poll->deleteLater();
    answer(m);
  });
  poll->start();
}

// What the next modal window showed (its name and its labels' texts); it is closed at once.
struct SeenModal {
  QString name, text;
  void watch(QWidget* besides = nullptr) {
    name.clear();
    text.clear();
    onNextModal(
        [this](QWidget* m) {
          name = m->objectName();
          QStringList texts;
          for (const QLabel* l : m->findChildren<QLabel*>()) texts << l->text();
          text = texts.join('\n');
          m->close();
        },
        besides);
  }
};

// The pop-up menu that opens next (one the window runs to its end): `choose` picks its item, which
// the menu then runs as at Enter; null closes it with Esc.
inline void onNextPopup(std::function<QAction*(QMenu*)> choose) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, choose] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    poll->stop();
    poll->deleteLater();
    QAction* item = choose(menu);
    if (item) menu->setActiveAction(item);
    QKeyEvent k(QEvent::KeyPress, item ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(menu, &k);
  });
  poll->start();
}

// The context menu asked for at `at` in `w`, as a right-click asks for it.
inline void contextMenu(QWidget* w, QPoint at) {
  QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
  QApplication::sendEvent(w, &e);
}

// The top-level windows named `name` are closed.
inline void closeNamed(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name) && w->isVisible()) w->close();
}

// The top-level window named `name` is on the screen.
inline bool shown(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return true;
  return false;
}

}  // namespace qvtable
