#pragma once
// Help topics: one HTML page per topic and language under appDir/help/QV_<code>/, shown in the
// program's own help window. openHelp (shared_procs.h) opens a topic. The window is not modal:
// with alwaysOnTop set it stays on top itself, so it shows above the main window without a bracket.
// Opened while a modal dialog is open (F1 in it, or its Help button), it becomes modal itself, above
// that dialog, so that its links and buttons answer; closing it gives the dialog back. It always
// opens wholly on the screen, and Esc closes it.
#include <QRect>
#include <QString>
#include <QWidget>

class QPushButton;
class QKeyEvent;
class QHideEvent;
class QTextBrowser;
class Services;

namespace helpContext {
inline constexpr int Contents = 0;
inline constexpr int Playlist = 102;
inline constexpr int Lyrics = 103;
inline constexpr int Keyboard = 104;  // keyboard window and keyboard device dialog
inline constexpr int Notepad = 105;
inline constexpr int SaveSong = 106;
inline constexpr int MainWindow = 114;  // also the playback device dialog and the instrument picker
inline constexpr int Shortcuts = 122;
inline constexpr int About = 126;
inline constexpr int All[] = {Contents, Playlist, Lyrics, Keyboard, Notepad, SaveSong, MainWindow, Shortcuts, About};
}  // namespace helpContext

// The page file of a topic in the current language: "index.html" for 0, else "<context>.html".
QString helpPageName(int context);
// The page to show: the current language's, else the English one; empty when neither exists.
QString helpPagePath(const Services& services, int context);

// The help window: a browser over the pages, with Contents, Back and Close.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // Shows the page (or a "not found" notice naming the page when it cannot be read).
  void showPage(const QString& path, const QString& wanted, const QString& contentsPath);
  // Button texts in the current language.
  void setTexts(const QString& contents, const QString& close);
  QTextBrowser* browser() const { return browser_; }
  QString currentPage() const { return current_; }
  // Shows the window, usable whatever else is open, wholly inside `screen` (its available area).
  void showUsable(const QRect& screen);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTextBrowser* browser_;
  QPushButton* contentsButton_;
  QPushButton* closeButton_;
  QString current_;
  QString contents_;
  bool placed_ = false;  // placed once; later openings keep where the user put it, on the screen
};

// A window's outer frame `wanted`, shrunk to the screen's size where it is larger and then pulled
// wholly inside `screen`.
QRect fitOnScreen(const QRect& wanted, const QRect& screen);

// The help window of this run (null before the first topic is opened).
HelpWindow* helpWindow();
// Closes and deletes the help window (program end).
void closeHelpWindow();
