#pragma once
// The keyboard's 65 keys drawn as one widget: white and black keys at their places in the frame,
// a key looking pressed (flat and lit) while its note sounds. A left press on a key and every move
// of the pointer over the keys while the button is held report the key under the pointer; the
// release, wherever it happens, reports the end, so that no note outlives the button.
#include <QWidget>
#include <functional>

class PianoWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPanels = 65;

  explicit PianoWidget(QWidget* parent = nullptr);

  // Whether key i looks pressed; asked at every paint.
  void setLoweredSource(std::function<bool(int)> lowered) { lowered_ = std::move(lowered); }

  // A key's place in the frame, in twips, and whether it is a black key.
  static QRect panelRectTw(int panel);
  static bool isBlack(int panel);
  // The key under `pointPx` (black keys lie above the white ones); -1 outside every key.
  int panelAt(QPoint pointPx) const;
  QRect panelRectPx(int panel) const;
  bool playing() const { return playing_; }

 signals:
  void panelPlayed(int panel);  // press on a key, or the pointer over a key while held
  void released();              // the button that played came up

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void paintPanel(QPainter& p, int panel);
  std::function<bool(int)> lowered_;
  bool playing_ = false;
};
