#include "app/help.h"
#include "platform/regular_file.h"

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

#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "app/text_decode.h"
#include "app/twips.h"
#include "platform/whole_file.h"

namespace {
QPointer<HelpWindow> g_help;

QString pageIn(const QString& folder, int context) {
  const QString p = folder + Help_Page_Name(context);
  return QFileInfo(p).isFile() ? p : QString();
}

// The help window keeps a small index of the topics it found for the language, as a cache file;
// it is deleted at program end.
void writeIndex(const Techmod2& tm) {
  if (tm.HelpIndex.isEmpty() || QFileInfo::exists(tm.HelpIndex)) return;
  QDir().mkpath(QFileInfo(tm.HelpIndex).absolutePath());
  QByteArray index;
  for (int ctx : HelpContext::All) {
    const QString page = Help_Page_Path(tm, ctx);
    if (!page.isEmpty()) index += QByteArray::number(ctx) + "=" + page.toUtf8() + "\n";
  }
  Write_Whole_File(tm.HelpIndex, index);
}
}  // namespace

QString Help_Page_Name(int context) {
  return context == 0 ? QStringLiteral("index.html") : QString::number(context) + ".html";
}

QString Help_Page_Path(const Techmod2& tm, int context) {
  QString p = pageIn(tm.HelpPath, context);
  if (p.isEmpty()) p = pageIn(tm.AppDir + "help/QV_EN/", context);
  return p;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpWindow");
  setWindowTitle(" Quavermoor");
  resize(twips::sizePx(9000, 7500));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpBrowser");
  browser_->setOpenExternalLinks(true);
  auto* contents = contentsButton_ = new QPushButton(QStringLiteral("Help Topics"), this);
  contents->setObjectName("cmdContents");
  auto* back = new QPushButton(QStringLiteral("<<"), this);
  back->setObjectName("cmdBack");
  auto* close = closeButton_ = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName("cmdClose");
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
    const QRect fitted = Fit_On_Screen(outer, screen);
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
  if (!path.isEmpty() && Check_Regular_File(path) == FileReadStatus::Ok) {
    browser_->setSource(QUrl::fromLocalFile(path));
    if (!browser_->document()->isEmpty()) return;
  }
  current_.clear();
  browser_->setHtml(QStringLiteral("<h2>Quavermoor</h2><p>The help page <b>%1</b> was not found or cannot be read.</p>")
                        .arg(wanted.toHtmlEscaped()));
}

QRect Fit_On_Screen(const QRect& wanted, const QRect& screen) {
  QRect r(wanted.topLeft(), wanted.size().boundedTo(screen.size()));
  if (r.right() > screen.right()) r.moveRight(screen.right());
  if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
  if (r.left() < screen.left()) r.moveLeft(screen.left());
  if (r.top() < screen.top()) r.moveTop(screen.top());
  return r;
}

HelpWindow* Help_Window() { return g_help; }

void Close_Help_Window() {
  if (g_help) {
    g_help->close();
    delete g_help;
  }
}

void Show_Help(Techmod2& tm, int context) {
  if (!g_help) {
    g_help = new HelpWindow(nullptr);
    g_help->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  // With the main window always on top, the help window goes above it too, or it would hide.
  g_help->setWindowFlag(Qt::WindowStaysOnTopHint, tm.config.AlwaysOnTop);
  writeIndex(tm);
  g_help->setTexts(tm.Msg(351, "Help Topics"), tm.Msg(810, "Close"));
  g_help->showPage(Help_Page_Path(tm, context), tm.HelpPath + Help_Page_Name(context),
                   Help_Page_Path(tm, HelpContext::Contents));
  // The screen of the main window, or of the pointer when there is none.
  const QWidget* near = tm.MainWindow ? tm.MainWindow.data() : QApplication::activeWindow();
  QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  g_help->showUsable(screen ? screen->availableGeometry() : QRect());
}
