#pragma once
// The device lists of the MIDI device dialogs. The chosen device's name shows whole in the closed
// list, fitted by the caption rule (the family's narrower face, then smaller down to 6 points);
// only a name that cannot fit even so is elided in the middle, in the list's own face, and its
// tooltip then gives the whole name. An entry that is a sentence (marked with kSentenceRole: "no
// input, and why") is cut only after a whole word instead, in the narrower face at the list's size. The open list is as wide as its
// longest name.
#include <QComboBox>
#include <QFont>
#include <QString>

class DeviceNameBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DeviceNameBox(QWidget* parent = nullptr);

  // Item data (true) that marks an entry as words, not a device's name.
  static constexpr int kSentenceRole = Qt::UserRole + 1;

  // The chosen name as the closed list shows it, and in which font.
  QString shownText() const { return shown_; }
  QFont shownFont() const { return shownFont_; }
  bool elided() const { return elided_; }
  // What the list's tooltip says while its name is elided: the whole name (then its own tooltip,
  // if it has one); empty while the name shows whole.
  QString nameTip() const;

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void fitName();

  QString shown_;
  QFont shownFont_;
  bool elided_ = false;
};
