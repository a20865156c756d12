#include "app/shared_procs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>

#include "app/services.h"
#include "app/stored_settings.h"

// Paths here use "/"; a path that is nothing but a name has no folder.
QString folderOfPath(const QString& path) {
  const int i = path.lastIndexOf('/');
  return i < 0 ? QString() : path.left(i + 1);
}

QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

bool fileExists(const QString& path) {
  if (path.isEmpty() || path.contains('*') || path.contains('?')) return false;
  const QFileInfo fi(path);
  // Hidden files (a leading dot) count as absent, as they do for the file lists.
  return fi.isFile() && !fi.fileName().startsWith('.');
}

QString stripNull(const QString& text) {
  const int i = text.indexOf(QChar(0));
  return i < 0 ? text : text.left(i);
}

QStringList splitString(const QString& textIn, const QString& separator, QString* rest) {
  QStringList pieces;
  QString text = textIn;
  const qsizetype startLen = text.size();
  if (!separator.isEmpty()) {
    for (qsizetype counter = 0; counter < startLen; ++counter) {
      const qsizetype pos = text.indexOf(separator, 0, Qt::CaseInsensitive);
      if (pos < 0) break;
      if (pos + 2 > startLen) break;  // a separator in the very last place ends the split
      const QString piece = text.left(pos);
      if (piece.isEmpty() || piece == separator) break;
      pieces << piece;
      text = text.mid(pos + separator.size()).trimmed();
    }
  }
  if (rest) *rest = text;
  return pieces;
}

QString formatFileSize(qint64 bytes) {
  // Whole kilobytes, halves to the even number (1536 and 2560 bytes both give 2).
  return QString::number(static_cast<qint64>(std::rint(bytes / 1024.0))) + " K";
}

namespace {
QString sizeText(qint64 n, const QString& bytesWord) {
  // Hundredths of a kilobyte, then whole kilobytes rounded up, in integers: a single-precision
  // quotient would drift for files of some megabytes and more.
  const qint64 h = n / 1024 * 100 + (n % 1024) * 100 / 1024;
  if (h < 100) return QString::number(n) + " " + bytesWord;
  const qint64 kb = (h + 99) / 100;
  QString t = QString::number(kb);
  if (t.size() > 3) t.insert(t.size() - 3, '.');
  if (t.size() > 7) t.insert(t.size() - 7, '.');
  if (t.size() > 11) t.insert(t.size() - 11, '.');
  return t + " K";
}
}  // namespace

QString formatFileSize(Services& services, const QString& path, double size) {
  if (path.isEmpty()) return searchSizeText(static_cast<qint64>(std::llround(size)), services.msg(100, "bytes"));
  const QFileInfo fi(path);
  if (!fi.isFile()) return QString();
  return sizeText(fi.size(), services.msg(100, "bytes"));
}

QString searchSizeText(qint64 size, const QString& bytesWord) {
  return size == 0 ? QString() : sizeText(size, bytesWord);
}

QRect centeredRect(const QRect& form, const QRect& over, const QRect& screen) {
  int left = over.left() + (over.width() - form.width()) / 2;
  int top = over.top() + (over.height() - form.height()) / 2;
  if (left + form.width() > screen.left() + screen.width()) left = screen.left() + screen.width() - form.width();
  else if (left < screen.left()) left = screen.left();
  if (top + form.height() > screen.top() + screen.height()) top = screen.top() + screen.height() - form.height();
  else if (top < screen.top()) top = screen.top();
  // A form larger than the screen keeps its top-left corner on the screen.
  left = std::max(left, screen.left());
  top = std::max(top, screen.top());
  return QRect(QPoint(left, top), form.size());
}

void setWindowTopmost(Services& services, QWidget* window, bool topmost) {
  if (!window) return;
  services.topmost().setTopmost(window, topmost);
  // The windows docked to the main window stay with it: above another program's window that is
  // activated over the player, and beneath a dialog the main window makes room for.
  if (window == services.mainWindow())
    for (QWidget* docked : services.dockedWindows())
      if (docked) services.topmost().setStackedAbove(docked, topmost);
}

TopmostBracket::TopmostBracket(Services& services)
    : services_(services), active_(services.settings().alwaysOnTop && services.mainWindow()) {
  if (active_) setWindowTopmost(services_, services_.mainWindow(), false);
}

TopmostBracket::~TopmostBracket() {
  if (active_ && services_.mainWindow()) setWindowTopmost(services_, services_.mainWindow(), true);
}

QUrl urlForTarget(const QString& targetIn) {
  const QString target = targetIn.trimmed();
  if (target.isEmpty()) return QUrl();
  if (target.startsWith('/')) return QUrl::fromLocalFile(target);
  if (target == "~" || target.startsWith("~/")) return QUrl::fromLocalFile(QDir::homePath() + target.mid(1));
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  if (scheme.match(target).hasMatch()) return QUrl(target, QUrl::TolerantMode);
  const QFileInfo local(target);
  if (local.exists()) return QUrl::fromLocalFile(local.absoluteFilePath());
  return QUrl(QStringLiteral("https://") + target, QUrl::TolerantMode);
}

int openTarget(ShellOpener* opener, const QString& target, std::function<void()> failedLater) {
  const QUrl url = urlForTarget(target);
  if (!url.isValid() || url.isEmpty()) return 2;
  if (url.isLocalFile()) {
    const QFileInfo fi(url.toLocalFile());
    if (!fi.exists()) return QFileInfo(fi.absolutePath()).isDir() ? 2 : 3;
    if (!fi.isReadable()) return 5;
  }
  return opener && opener->open(url, std::move(failedLater)) ? 33 : 31;
}

int openTarget(Services& services, const QString& target) { return openTarget(&services.shellOpener(), target); }

int shellErrorNumber(int result) {
  switch (result) {
    case 2: return 1101;
    case 3: return 1102;
    case 5: return 1103;
    case 8: return 1104;
    case 11: return 1112;
    case 26: return 1106;
    case 27: return 1107;
    case 28: return 1108;
    case 29: return 1109;
    case 30: return 1110;
    case 31: return 1111;
    case 32: return 1105;
    default: return 1113;
  }
}

QString shellErrorEnglish(int number) {
  switch (number) {
    case 1101: return "File not found";
    case 1102: return "Path not found";
    case 1103: return "Access denied";
    case 1104: return "Out of memory";
    case 1105: return "DLL not found";
    case 1106: return "A sharing violation occurred";
    case 1107: return "Incomplete or invalid file association";
    case 1108: return "DDE Time out";
    case 1109: return "DDE transaction failed";
    case 1110: return "DDE busy";
    case 1111: return "No association for file extension";
    case 1112: return "Invalid EXE file or error in EXE image";
    default: return "Unknown error";
  }
}

QString openUrl(ShellOpener* opener, MessageBoxes* boxes, const std::function<QString(int, const QString&)>& msg,
                 const QString& homeUrl, const QString& address) {
  const QString target = address.isEmpty() ? homeUrl : address;
  // The texts are looked up when the failure arrives, in the language of that moment.
  auto failedLater = [boxes, msg, target] {
    auto text = [&msg](int n, const char* english) {
      return msg ? msg(n, QString::fromUtf8(english)) : QString::fromUtf8(english);
    };
    // A failure to start a program of the desktop, as the volume control's: the same warning.
    const MsgBoxRequest box = MsgBoxRequest::warning(
        text(23453, "No program on this desktop could open the address:") + QStringLiteral("\n\n") +
        (target.size() > 300 ? target.left(150) + QStringLiteral("…") + target.right(150) : target) +
        QStringLiteral("\n\n") +
        text(23454, "Install a web browser, or choose the default one in the desktop's settings."));
    if (boxes) boxes->show(box);
  };
  const int result = openTarget(opener, target, failedLater);
  if (result < 1 || result > 32) return QString();
  const int number = shellErrorNumber(result);
  const QString english = shellErrorEnglish(number);
  const MsgBoxRequest box = MsgBoxRequest::notice(msg ? msg(number, english) : english);
  if (boxes) boxes->show(box);
  return box.text;
}

void openUrl(Services& services, const QString& address) {
  openUrl(
      &services.shellOpener(), &services.messageBoxes(),
      [&services](int n, const QString& e) { return services.msg(n, e); }, services.paths().homeURL, address);
}

void startVolumeControl(Services& services) {
  const QStringList cmd = readMixerCommand(services);
  if (services.mixer().startedPid != 0) {
    switch (services.mixer().activate(services.mixer().startedPid)) {
      case MixerLauncher::Activation::Raised: return;
      case MixerLauncher::Activation::RunsUnseen: {
        // A second one would only stack up: say that it runs, since its window could not be
        // brought forward here.
        const MsgBoxRequest box = MsgBoxRequest::information(
            services.msg(23455, QStringLiteral("The volume control is already running:")) + services.crLf +
            services.crLf + cmd.join(QLatin1Char(' ')) + services.crLf + services.crLf +
            services.msg(23456, QStringLiteral("Its window could not be brought forward; find it on the desktop or "
                                               "in the taskbar.")));
        services.messageBoxes().show(box, services.mainWindow());
        return;
      }
      case MixerLauncher::Activation::Gone: break;
    }
  }
  if (cmd.isEmpty()) return;
  services.mixer().startedPid = services.mixer().start(cmd.first(), cmd.mid(1));
  if (services.mixer().startedPid != 0) return;
  // No volume control comes with every Linux desktop: say which program is missing and how to
  // name another one.
  const MsgBoxRequest box = MsgBoxRequest::warning(
      services.msg(23451, QStringLiteral("The volume control could not be started:")) + services.crLf + services.crLf +
      cmd.join(QLatin1Char(' ')) + services.crLf + services.crLf +
      services.msg(23452, QStringLiteral("Install that program, or name another one as MixerCommand in section "
                                         "MidiOut of the settings.")));
  services.messageBoxes().show(box, services.mainWindow());
}
