#pragma once
// The tip of the day: one tip at a time from the tips file of the current language, with Next and
// Previous, and the switch that shows it at start-up. It has a taskbar entry of its own.
#include <QDialog>

#include "windows/dialogs/dialog_services.h"
#include "windows/dialogs/tips.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class TipOfTheDay : public QDialog {
  Q_OBJECT
 public:
  explicit TipOfTheDay(const DialogServices& services, QWidget* parent = nullptr);
  ~TipOfTheDay() override;

  void displayCurrentTip();
  void nextTip();
  void previousTip();
  void nextTipButtonClicked() { nextTip(); }
  void previousTipButtonClicked() { previousTip(); }
  void helpButtonClicked();
  void okButtonClicked();
  const TipList& tips() const { return tips_; }

  QFrame* panel = nullptr;
  QLabel* didYouKnowLabel = nullptr;
  QLabel* tipTextLabel = nullptr;
  QLabel* tipPicture = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* nextTipButton = nullptr;
  QPushButton* previousTipButton = nullptr;
  QPushButton* helpButton = nullptr;
  QCheckBox* tipsAtStartCheck = nullptr;

 protected:
  void done(int result) override;

 private:
  void loadWindow();
  void showHeading();

  DialogServices services_;
  TipList tips_;
  bool unloaded_ = false;
};

// The tip of the day, modal (at start-up when "UserDef"\"ShowTips" is not 0, and from Show Tips).
void runTipOfTheDay(const DialogServices& services);
// Whether the start-up shows it: the stored number is not 0 (default 1).
bool tipOfDayAtStart(const SettingsStore& store);
