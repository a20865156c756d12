#pragma once
// The language dialog: English or Italiano, texts the same in both languages.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class Services;

class LanguageDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LanguageDialog(Services& services, QWidget* parent = nullptr);
  QPushButton* englishButton;
  QPushButton* italianButton;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void englishButtonClicked();
  void italianButtonClicked();
  Services& services_;
};

// Shows the language dialog and applies the choice.
void runLanguageDialog(Services& services);
