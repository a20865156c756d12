#pragma once
// The program's playlist joints: the length measure of the playlist (audio-CD tracks on the
// transport's measuring control, files on the length pool) and the search window, made on first
// use and kept for the run, over the program's transport and playlist.
#include <QObject>
#include <QPointer>
#include <memory>

class FileSearchHost;
class Program;
class MainWindow;
class FileSearchWindow;

class PlaylistWiring : public QObject {
  Q_OBJECT
 public:
  // Gives the playlist its length measure; the rest joins in mainWindowMade().
  explicit PlaylistWiring(Program& program);
  // Ends the measuring and deletes the search window.
  ~PlaylistWiring() override;

  // The main window's search button (the transport's searchWanted) and its menu item "Search
  // Files ..." show the search window.
  void mainWindowMade(MainWindow& main);
  // The search window over the main window; made on its first use.
  void showSearch();
  // The search window, null before its first use.
  FileSearchWindow* searchWindow() const;
  // The program ends: a running search stops, and no length is measured any more.
  void programEnding();

 private:
  Program& program_;
  std::unique_ptr<FileSearchHost> searchHost_;
  QPointer<FileSearchWindow> search_;
};
