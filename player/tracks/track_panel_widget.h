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
class Services;

// The texts of the track grid as the panel shows them; a switched-on row's column 0 reads "V".
// The cell text of channel row r (1..), column c (0..4).
QString trackGridCellText(const TrackGrid& grid, int r, int c);
// The row as one text of eight tab-joined fields; no field holds a tab or control character.
QString trackGridRowText(const TrackGrid& grid, int r);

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
  static int semitonesOf(int barValue) { return -barValue; }
  int semitones() const { return semitonesOf(value()); }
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
  void setCaptions(const Services& services);
  // The column widths as designed (also what a double-click on the grid restores); a column
  // whose header cannot fit it even in the smallest readable font is as wide as its header.
  void resetColumnWidths();

  QTableWidget* grid() const { return grid_; }
  QSlider* volumeSlider() const { return slidVol_; }
  TransposeBar* transposeBar() const { return transposeBar_; }
  QScrollBar* speedBar() const { return speedBar_; }
  QPushButton* applyButton() const { return applyButton_; }
  QPushButton* playAllButton() const { return playAllButton_; }
  QPushButton* muteAllButton() const { return muteAllButton_; }
  QPushButton* midiOutButton() const { return midiOutButton_; }
  QPushButton* saveButton() const { return saveButton_; }
  QPushButton* resetButton() const { return resetSpeedTransposeButton_; }
  QPushButton* transposeAllButton() const { return transposeAllButton_; }
  QLabel* transposeLabel() const { return transposeValueLabel_; }
  QLabel* speedLabel() const { return speedValueLabel_; }
  QLabel* volumeLabel() const { return trackVolumeLabel_; }
  QLabel* timeSignatureLabel() const { return timeSignatureLabel_; }
  QFrame* lampFrame() const { return rowLampFrame_; }
  // The caption strip over the panel, beneath its other controls (the window drags by it).
  QLabel* captionStrip() const { return captionRightLabel_; }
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
  bool mirroring_ = false;  // refresh() is moving the controls to the panel's state
  QLabel* captionRightLabel_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QFrame* rowLampFrame_ = nullptr;
  std::array<TrackLamp*, TrackGrid::kVisibleRows> lamps_{};
  QLabel* timeSignatureLabel_ = nullptr;
  QLabel* transposeLabel_ = nullptr;
  QLabel* transposeValueLabel_ = nullptr;
  TransposeBar* transposeBar_ = nullptr;
  QScrollBar* speedBar_ = nullptr;
  QPushButton* resetSpeedTransposeButton_ = nullptr;
  QPushButton* transposeAllButton_ = nullptr;
  QLabel* speedValueLabel_ = nullptr;
  QLabel* speedLabel_ = nullptr;
  QLabel* trackVolumeLabel_ = nullptr;
  QSlider* slidVol_ = nullptr;
  QPushButton* applyButton_ = nullptr;
  QPushButton* playAllButton_ = nullptr;
  QPushButton* muteAllButton_ = nullptr;
  QPushButton* midiOutButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  int styledFinished_ = -1;
};
