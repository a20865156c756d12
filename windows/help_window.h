#pragma once
// The help window, which shows the help topics (help_topics.h); openHelp opens a topic. The window
// is not modal: with alwaysOnTop set it stays on top itself, so it shows above the main window without a bracket.
// Opened while a modal dialog is open (F1 in it, or its Help button), it becomes modal itself, above
// that dialog, so that its links and buttons answer; closing it gives the dialog back. It always
// opens wholly on the screen, and Esc closes it.
#include <QRect>
#include <QString>
#include <QWidget>

#include "app/help_topics.h"

class QPushButton;
class QKeyEvent;
class QHideEvent;
class QTextBrowser;
class Services;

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

// Opens help topic `context` (0 = contents) in the help window.
void openHelp(Services& services, int context);
