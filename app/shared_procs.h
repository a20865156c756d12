#pragma once
// Shared window and shell procedures and the language choice, used by every window.
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class MessageBoxes;
class QWidget;
class ShellOpener;
class Services;

// Folder part of a path, ending with "/"; empty when there is none.
QString folderOfPath(const QString& path);
// File-name part of a path.
QString fileNameOf(const QString& path);
bool fileExists(const QString& path);
// Text up to the first NUL character.
QString stripNull(const QString& text);
// The pieces of `text` before each `separator` (found without regard to case), each remainder
// trimmed of blanks; splitting stops at an empty piece. `rest`, when given, gets the part not split off.
QStringList splitString(const QString& text, const QString& separator, QString* rest = nullptr);
// Size in kilobytes rounded to a whole number (halves to even), followed by " K".
QString formatFileSize(qint64 bytes);
// The search list's size text: "" for an empty path and size 0 (or a missing file); below 1024
// bytes the number, a blank and message 100 "bytes"; else the kilobytes rounded up, with "."
// between groups of three digits, and " K". A non-empty path measures that file.
QString formatFileSize(Services& services, const QString& path, double size);
// The same text for an empty path: "" for 0, exact for any 64-bit size; `bytesWord` is message 100.
QString searchSizeText(qint64 size, const QString& bytesWord);

// The geometry rule of centreWindow (window_placing.h): `form` centred over `over`, kept inside `screen`.
QRect centeredRect(const QRect& form, const QRect& over, const QRect& screen);
// Switches the main window's always-on-top state (true: topmost).
void setWindowTopmost(Services& services, QWidget* window, bool topmost);
// Opens a web address or document; empty opens the home page. Failures are reported in an OK box
// without icon, also one the desktop reports after the address was handed over (no browser): that
// box names the address and says what is missing.
void openUrl(Services& services, const QString& address = QString());
// The same over the adapters alone: returns the text of the failure box shown, empty on success.
QString openUrl(ShellOpener* opener, MessageBoxes* boxes, const std::function<QString(int, const QString&)>& msg,
                 const QString& homeUrl, const QString& address);
// The address handed to the desktop for a target: a local path (absolute or relative to the
// current folder) as a file URL, a text with a scheme as it stands, anything else as a web address.
QUrl urlForTarget(const QString& target);
// The shell-style result of opening `target` (33 = success; 2 file missing, 3 folder missing,
// 5 access denied, 31 no application); `opener` is asked only when the target can be opened.
// `failedLater` runs when the desktop reports afterwards that nothing could open it.
int openTarget(Services& services, const QString& target);
int openTarget(ShellOpener* opener, const QString& target, std::function<void()> failedLater = {});
// Message number and English text reported for a shell result from 1 to 32.
int shellErrorNumber(int result);
QString shellErrorEnglish(int number);
// Brings the volume control started earlier forward, or starts the mixer command
// (MidiOut\MixerCommand, default "pavucontrol") without waiting for it; a command that cannot be
// started is named in a message.
void startVolumeControl(Services& services);
// The text of a message-file key, or `def` (at most 299 characters).
QString readIniString(const QString& section, const QString& key, const QString& def, const QString& file);

// While it lives, the main window's always-on-top state is off (when alwaysOnTop is set): built
// before a bracketed dialog, destroyed after it.
class TopmostBracket {
 public:
  explicit TopmostBracket(Services& services);
  ~TopmostBracket();
  TopmostBracket(const TopmostBracket&) = delete;
  TopmostBracket& operator=(const TopmostBracket&) = delete;

 private:
  Services& services_;
  bool active_;
};
