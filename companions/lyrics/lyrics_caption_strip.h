#pragma once
// The lyrics window's own title strip: the caption icon (drag with the left button, pop-up menu
// with the others, double click hides), the title text (drag with any button, double click rolls
// up), the roll, maximise, restore and close buttons, and the rule shown under the strip while
// maximised. All of the frame's mouse handling is here, so that a shared tool-window frame can
// take its place in one step.
#include <QPoint>
#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
struct LyricsLayout;

class LyricsCaptionStrip : public QWidget {
  Q_OBJECT
 public:
  explicit LyricsCaptionStrip(QWidget* parent);

  void setCaption(const QString& text);
  QString caption() const;
  void setCloseItemText(const QString& text);
  // Tooltips of the roll, maximise, restore and close buttons (empty texts clear them).
  void setTooltips(const QString& roll, const QString& maximise, const QString& restore, const QString& close);
  // Places the strip's parts for a window laid out by `layout` (twips).
  void place(const LyricsLayout& layout, int windowWidth);
  // While maximised: restore shown in place of roll and maximise, the rule under the strip shown.
  void showMaximised(bool maximised);
  void setMaximiseEnabled(bool enabled);
  bool maximiseEnabled() const;

  QLabel* ImgCaption = nullptr;
  QLabel* LabCaption = nullptr;
  QToolButton* CmdBar = nullptr;
  QToolButton* cmdMax = nullptr;
  QToolButton* cmdNormal = nullptr;
  QToolButton* cmdExit = nullptr;
  QFrame* FraBordo = nullptr;
  QMenu* SPPopup = nullptr;
  QAction* SPClose = nullptr;

 signals:
  // Pointer positions in twips on the screen.
  void dragStarted(QPoint pointer);
  void dragEnded(QPoint pointer);
  void rollRequested();
  void hideRequested();
  void maximiseRequested();
  void restoreRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
