#pragma once
// The track panel as the main window shows it beside its transport: the track grid, the seven
// row lamps, the transposition, speed and volume controls and the panel's buttons. A thin view
// over TrackPanel: user actions go to the panel's commands, and refresh() mirrors the panel's
// state back into the controls (with their signals blocked, so nothing runs twice).
#include <QFrame>
#include <QScrollBar>
#include <QWidget>
#include <array>

#include "engine/track_panel.h"

class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;
class Techmod2;

// A small circular lamp beside a grid row.
class TrackLamp : public QWidget {
 public:
  explicit TrackLamp(QWidget* parent = nullptr);
  void setColour(LampColour c);
  LampColour colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LampColour colour_ = LampColour::DarkGrey;
};

// The transposition bar: +96 semitones at its top end, -96 at its bottom. A vertical scroll bar
// grows downwards, so its own value is the semitones negated; that way its arrows, its track, the
// keys and the wheel all move the thumb and the transposition the same way.
class TransposeBar : public QScrollBar {
 public:
  explicit TransposeBar(QWidget* parent = nullptr) : QScrollBar(Qt::Vertical, parent) {}
  static int Semitones(int barValue) { return -barValue; }
  int semitones() const { return Semitones(value()); }
  void setSemitones(int s) { setValue(-s); }
};

class TrackPanelWidget : public QWidget {
  Q_OBJECT
 public:
  // Designed size of the panel, in twips.
  static constexpr int kWidthTw = 6465;
  static constexpr int kHeightTw = 2280;

  explicit TrackPanelWidget(TrackPanel& panel, QWidget* parent = nullptr);
  ~TrackPanelWidget() override;

  // Mirrors the grid rows, the lamps and every control's value, label and enabled state.
  void refresh();
  void setTimeSignature(const QString& text);
  // The grid headers and the panel's captions in the current language (tooltips come with the
  // main window's).
  void setCaptions(const Techmod2& tm);
  // The column widths as designed (also what a double-click on the grid restores); a column
  // whose header cannot fit it even in the smallest readable font is as wide as its header.
  void resetColumnWidths();

  QTableWidget* grid() const { return grid_; }
  QSlider* volumeSlider() const { return slidVol_; }
  TransposeBar* transposeBar() const { return scrTrans_; }
  QScrollBar* speedBar() const { return scrSpeed_; }
  QPushButton* applyButton() const { return cmdApply_; }
  QPushButton* playAllButton() const { return cmdAll_; }
  QPushButton* muteAllButton() const { return cmdNone_; }
  QPushButton* midiOutButton() const { return cmdQMDD_; }
  QPushButton* saveButton() const { return cmdSave_; }
  QPushButton* resetButton() const { return cmdZero_; }
  QPushButton* transposeAllButton() const { return cmdTranspAll_; }
  QLabel* transposeLabel() const { return labValTrans_; }
  QLabel* speedLabel() const { return labValue_; }
  QLabel* volumeLabel() const { return labVolume_; }
  QLabel* timeSignatureLabel() const { return labTimeSig_; }
  QFrame* lampFrame() const { return fraShp_; }
  // The caption strip over the panel, beneath its other controls (the window drags by it).
  QLabel* captionStrip() const { return labCaptionRight_; }
  TrackLamp* lamp(int i) const { return lamps_.at(size_t(i)); }

 signals:
  // Commands that belong to the window around the panel.
  void applyClicked();
  void midiOutClicked();
  void saveClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshGrid();
  // Captions that would be cut off at the designed sizes are set narrower or a little smaller.
  void fitTexts();
  void fitHeaders();

  TrackPanel& panel_;
  QLabel* labCaptionRight_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QFrame* fraShp_ = nullptr;
  std::array<TrackLamp*, TrackGrid::kVisibleRows> lamps_{};
  QLabel* labTimeSig_ = nullptr;
  QLabel* labTrans_ = nullptr;
  QLabel* labValTrans_ = nullptr;
  TransposeBar* scrTrans_ = nullptr;
  QScrollBar* scrSpeed_ = nullptr;
  QPushButton* cmdZero_ = nullptr;
  QPushButton* cmdTranspAll_ = nullptr;
  QLabel* labValue_ = nullptr;
  QLabel* labSpeed_ = nullptr;
  QLabel* labVolume_ = nullptr;
  QSlider* slidVol_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdAll_ = nullptr;
  QPushButton* cmdNone_ = nullptr;
  QPushButton* cmdQMDD_ = nullptr;
  QPushButton* cmdSave_ = nullptr;
  int styledFinished_ = -1;
};
