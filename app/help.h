#pragma once
// Help topics: one HTML page per topic and language under AppDir/help/QV_<code>/, shown in the
// program's own help window. Show_Help (shared_procs.h) opens a topic. The window is not modal:
// with AlwaysOnTop set it stays on top itself, so it shows above the main window without a bracket.
#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;
class Techmod2;

namespace HelpContext {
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
}  // namespace HelpContext

// The page file of a topic in the current language: "index.html" for 0, else "<context>.html".
QString Help_Page_Name(int context);
// The page to show: the current language's, else the English one; empty when neither exists.
QString Help_Page_Path(const Techmod2& tm, int context);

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

 private:
  QTextBrowser* browser_;
  QPushButton* contentsButton_;
  QPushButton* closeButton_;
  QString current_;
  QString contents_;
};

// The help window of this run (null before the first topic is opened).
HelpWindow* Help_Window();
// Closes and deletes the help window (program end).
void Close_Help_Window();
