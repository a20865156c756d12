#include "platform/modal_loops.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

namespace modal_loops {
namespace {
struct Entry {
  int id;
  std::function<bool()> close;
};

// The loops of the GUI thread, the innermost last.
std::vector<Entry> running;
int nextId = 1;
bool closingNow = false;
std::function<void()> afterAll;
// Bumped by reset(), so that a posted step of an earlier run does nothing.
int generation = 0;

void post(int delayMs, std::function<void()> step) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QTimer::singleShot(delayMs, app, [g = generation, step = std::move(step)] {
    if (g == generation) step();
  });
}

// `step` runs once the command beneath the loop that just returned has finished and control is
// back in the loop it was called from; a pass of the event loop inside that command (as a wait
// for a worker makes) does not run it. That is when a deferred deletion is carried out, so a
// deletion carries the step.
void afterTheCommandBeneath(std::function<void()> step) {
  if (!QCoreApplication::instance()) return;
  auto* marker = new QObject;
  QObject::connect(marker, &QObject::destroyed, [g = generation, step = std::move(step)] {
    if (g == generation) step();
  });
  marker->deleteLater();
}

void finishIfNoneRuns() {
  if (!closingNow || !running.empty() || !afterAll) return;
  std::function<void()> then = std::move(afterAll);
  afterAll = nullptr;
  then();
}

// Asks the innermost loop to return; once it has, its Running's end asks the next one.
void closeInnermost() {
  if (!closingNow) return;
  if (running.empty()) {
    finishIfNoneRuns();
    return;
  }
  const int id = running.back().id;
  // The close may run code that opens another loop (which is then asked at once) or ends this
  // one: the entry is looked up again, never held.
  const std::function<bool()> close = running.back().close;
  if (close && close()) return;
  // Not started yet: asked again shortly, from whichever loop runs meanwhile.
  post(5, [id] {
    if (!running.empty() && running.back().id == id) closeInnermost();
  });
}
}  // namespace

Running::Running(std::function<bool()> close) : id_(nextId++) {
  running.push_back({id_, std::move(close)});
  if (closingNow) post(0, [id = id_] {
    if (!running.empty() && running.back().id == id) closeInnermost();
  });
}

Running::~Running() {
  for (auto it = running.begin(); it != running.end(); ++it)
    if (it->id == id_) {
      running.erase(it);
      break;
    }
  if (closingNow) afterTheCommandBeneath(closeInnermost);
}

int depth() { return int(running.size()); }

bool closing() { return closingNow; }

void closeAllThen(std::function<void()> then) {
  const bool first = !closingNow;
  closingNow = true;
  afterAll = std::move(then);
  if (!first) return;
  if (running.empty())
    afterTheCommandBeneath(finishIfNoneRuns);
  else
    closeInnermost();
}

void reset() {
  ++generation;
  closingNow = false;
  afterAll = nullptr;
}

int exec(QDialog& dialog, const std::function<void()>& close) {
  QPointer<QDialog> d(&dialog);
  Running loop([d, close] {
    if (!d || !d->isVisible()) return false;
    close();
    return true;
  });
  return dialog.exec();
}

int exec(QDialog& dialog) {
  QDialog* d = &dialog;
  return exec(dialog, [d] { d->reject(); });
}

QAction* exec(QMenu& menu, const QPoint& where) {
  QPointer<QMenu> m(&menu);
  Running loop([m] {
    if (!m || !m->isVisible()) return false;
    m->close();
    return true;
  });
  return menu.exec(where);
}

}  // namespace modal_loops

WindowLoops::Up::Up(WindowLoops& loops) : loops_(loops) { ++loops_.depth_; }

WindowLoops::Up::~Up() {
  if (--loops_.depth_ > 0 || !loops_.held_) return;
  QTimer::singleShot(0, &loops_.window_, std::exchange(loops_.held_, nullptr));
}

bool WindowLoops::holdWhileUp(std::function<void()> step) {
  if (depth_ == 0) return false;
  held_ = std::move(step);
  return true;
}
