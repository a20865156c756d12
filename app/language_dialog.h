#pragma once
// The language dialog: English or Italiano, texts the same in both languages.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class Techmod2;

class TechLan : public QDialog {
  Q_OBJECT
 public:
  explicit TechLan(Techmod2& tm, QWidget* parent = nullptr);
  QPushButton* cmdEN;
  QPushButton* cmdIT;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void done(int r) override;

 private:
  void cmdEN_Click();
  void cmdIt_Click();
  Techmod2& tm_;
};
