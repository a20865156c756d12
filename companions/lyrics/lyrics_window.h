#pragma once
// The lyrics and information window: a frameless tool window with its own title strip that shows
// a song's lyrics and copyright texts, or what a file says about itself, beside the player. It
// rolls up to a strip, moves with the main window until dragged away, resizes by its corner grip,
// maximises over the screen with the other windows packed at the bottom, prints its texts and
// keeps its text size. Made on first use by its slot (LyricsWindowSlot), hidden instead of closed.
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "companions/lyrics/lyrics_layout.h"
#include "companions/lyrics/lyrics_texts.h"

class LyricsHost;
class LyricsTextBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class ToolWindowFrame;
struct MediaInfo;
struct SongTextDelivery;

class LyricsWindow : public QWidget {
  Q_OBJECT
 public:
  // Made hidden; `host` must outlive it.
  explicit LyricsWindow(LyricsHost& host);
  ~LyricsWindow() override;

  // --- for the main window and the open procedure ---
  // The main window's lyrics button: hides the window when the user has it shown, else shows it.
  void lyricsButtonClicked();
  // The lyrics button's showing: sized and placed in the normal state, shown, unrolled.
  void showWindow();
  // Hides the window; it keeps its state, rolled up or maximised.
  void closeButtonClicked();
  // A file is being opened while the window is shown.
  void clearTexts();
  void showSongTexts(const SongTextDelivery& texts);
  void showMediaInfo(const MediaInfo& info);
  // The title text after a load: the main window's lyrics button caption.
  void setCaptionText(const QString& text);
  double fontSize() const { return fontSize_; }
  const LyricsContent& content() const { return content_; }

  // The window's own state. Shown: the user has it shown (it stays so while the program's windows
  // are minimised); a window created only for its texts is not shown.
  bool shownByUser() const { return shown_; }
  bool detached() const;
  bool rolledUp() const { return rolledUp_; }
  bool maximisedState() const { return maximised_; }

  // --- the window's handlers ---
  void windowDoubleClicked();  // roll up or down
  void maximiseButtonClicked();
  void normalTextButtonClicked();
  void largerTextButtonClicked();
  void smallerTextButtonClicked();
  void printButtonClicked();
  void dragStart(QPoint pointerTw);
  void dragEnd(QPoint pointerTw);
  void cornerGripMousePressed(QPoint pointerTw);
  void cornerGripMouseReleased(QPoint pointerTw);
  // True when the key is swallowed.
  bool windowKeyPressed(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);
  void windowKeyReleased(int key, Qt::KeyboardModifiers modifiers);
  void applyCaptions();
  void applyTooltips();

  QFrame* backPanel = nullptr;
  // The shared tool-window frame (icon, title, roll and close buttons, the strip's mouse); the
  // maximise and restore buttons and the rule shown under the strip while maximised are the
  // window's own.
  ToolWindowFrame* frame = nullptr;
  QToolButton* maximiseButton = nullptr;
  QToolButton* normalTextButton = nullptr;
  QFrame* borderFrame = nullptr;
  LyricsTextBox* lyricsView = nullptr;
  LyricsTextBox* copyrightView = nullptr;
  QPushButton* printButton = nullptr;
  QPushButton* largerTextButton = nullptr;
  QPushButton* smallerTextButton = nullptr;
  QLabel* cornerGrip = nullptr;

 signals:
  // Shown, detached, rolled up or maximised changed.
  void stateChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyLayout();
  void showMaximisedStrip(bool maximised);
  void useHostScreen();
  void applyFont();
  void showContent();
  void bringPeersForward();
  void moveTw(QPoint topLeft);
  QPoint posTw() const;
  QSize sizeTw() const;

  LyricsHost& host_;
  LyricsContent content_;
  LyricsBoxes boxes_;
  std::optional<QPoint> gripPress_;
  double fontSize_ = setting::DefaultLyricsFontSize;
  bool shown_ = false;
  bool rolledUp_ = false;
  bool maximised_ = false;
  // Where Maximise found the other windows, for Restore; only windows that existed.
  std::optional<QPoint> savedMain_, savedPlaylist_, savedKeyboard_;
};
