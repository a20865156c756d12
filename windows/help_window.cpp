#include "windows/help_window.h"
#include "formats/regular_file.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/services.h"
#include "app/shared_procs.h"
#include "app/text_decode.h"
#include "app/twips.h"
#include "formats/whole_file.h"

namespace {
QPointer<HelpWindow> g_help;

// The help window keeps a small index of the topics it found for the language, as a cache file;
// it is deleted at program end.
void writeIndex(const Services& services) {
  if (services.paths().helpIndex.isEmpty() || QFileInfo::exists(services.paths().helpIndex)) return;
  QDir().mkpath(QFileInfo(services.paths().helpIndex).absolutePath());
  QByteArray index;
  for (int ctx : helpContext::All) {
    const QString page = helpPagePath(services, ctx);
    if (!page.isEmpty()) index += QByteArray::number(ctx) + "=" + page.toUtf8() + "\n";
  }
  writeWholeFile(services.paths().helpIndex, index);
}
}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpWindow");
  setWindowTitle(" Quavermoor");
  resize(twips::sizePx(9000, 7500));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("helpBrowser");
  browser_->setOpenExternalLinks(true);
  auto* contents = contentsButton_ = new QPushButton(QStringLiteral("Help Topics"), this);
  contents->setObjectName("contentsButton");
  auto* back = new QPushButton(QStringLiteral("<<"), this);
  back->setObjectName("backButton");
  auto* close = closeButton_ = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName("closeButton");
  auto* bar = new QHBoxLayout;
  bar->addWidget(contents);
  bar->addWidget(back);
  bar->addStretch(1);
  bar->addWidget(close);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(bar);
  lay->addWidget(browser_, 1);
  connect(contents, &QPushButton::clicked, this, [this] {
    if (!contents_.isEmpty()) browser_->setSource(QUrl::fromLocalFile(contents_));
  });
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HelpWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Modal only for the dialog it was opened over; the next opening decides again.
  if (!isVisible() && windowModality() != Qt::NonModal) setWindowModality(Qt::NonModal);
}

void HelpWindow::showUsable(const QRect& screen) {
  // A modal dialog blocks every window shown before it; the help window opened from it must be
  // the last modal window, or its links and Close would do nothing until the dialog closed.
  QWidget* modal = QApplication::activeModalWidget();
  const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : windowModality();
  if (wanted != windowModality()) {
    hide();
    setWindowModality(wanted);
  }
  if (!screen.isEmpty()) {
    // For a window, pos() and move() are its frame's top left. The frame the window manager adds is
    // known once the window has been shown; before that a title bar's worth is allowed for.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize extra = frame.isEmpty() || !testAttribute(Qt::WA_WState_Created) ? QSize(16, 48) : frame;
    QRect outer(pos(), size() + extra);
    if (!placed_) outer.moveCenter(screen.center());
    const QRect fitted = fitOnScreen(outer, screen);
    resize(fitted.size() - extra);
    move(fitted.topLeft());
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
}

void HelpWindow::setTexts(const QString& contents, const QString& close) {
  contentsButton_->setText(contents);
  closeButton_->setText(close);
}

void HelpWindow::showPage(const QString& path, const QString& wanted, const QString& contentsPath) {
  contents_ = contentsPath;
  current_ = path;
  // Only a regular file: the browser would wait for ever on a FIFO.
  if (!path.isEmpty() && checkRegularFile(path) == FileReadStatus::Ok) {
    browser_->setSource(QUrl::fromLocalFile(path));
    if (!browser_->document()->isEmpty()) return;
  }
  current_.clear();
  browser_->setHtml(QStringLiteral("<h2>Quavermoor</h2><p>The help page <b>%1</b> was not found or cannot be read.</p>")
                        .arg(wanted.toHtmlEscaped()));
}

QRect fitOnScreen(const QRect& wanted, const QRect& screen) {
  QRect r(wanted.topLeft(), wanted.size().boundedTo(screen.size()));
  if (r.right() > screen.right()) r.moveRight(screen.right());
  if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
  if (r.left() < screen.left()) r.moveLeft(screen.left());
  if (r.top() < screen.top()) r.moveTop(screen.top());
  return r;
}

HelpWindow* helpWindow() { return g_help; }

void closeHelpWindow() {
  if (g_help) {
    g_help->close();
    delete g_help;
  }
}

void openHelp(Services& services, int context) {
  if (!g_help) {
    g_help = new HelpWindow(nullptr);
    g_help->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  // With the main window always on top, the help window goes above it too, or it would hide.
  g_help->setWindowFlag(Qt::WindowStaysOnTopHint, services.settings().alwaysOnTop);
  writeIndex(services);
  g_help->setTexts(services.msg(351, "Help Topics"), services.msg(810, "Close"));
  g_help->showPage(helpPagePath(services, context), services.paths().helpPath + helpPageName(context),
                   helpPagePath(services, helpContext::Contents));
  // The screen of the main window, or of the pointer when there is none.
  const QWidget* near = services.mainWindow() ? services.mainWindow() : QApplication::activeWindow();
  QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  g_help->showUsable(screen ? screen->availableGeometry() : QRect());
}
