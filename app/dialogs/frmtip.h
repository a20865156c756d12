#pragma once
// The tip of the day: one tip at a time from the tips file of the current language, with Next and
// Previous, and the switch that shows it at start-up. It has a taskbar entry of its own.
#include <QDialog>

#include "app/dialogs/dialog_services.h"
#include "app/dialogs/tips.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class frmTip : public QDialog {
  Q_OBJECT
 public:
  explicit frmTip(const DialogServices& services, QWidget* parent = nullptr);
  ~frmTip() override;

  void DisplayCurrentTip();
  void Next_Tip();
  void Previous_Tip();
  void cmdNextTip_Click() { Next_Tip(); }
  void cmdPrevTip_Click() { Previous_Tip(); }
  void cmdHelp_Click();
  void CmdOk_Click();
  const TipList& tips() const { return tips_; }

  QFrame* panel = nullptr;
  QLabel* LabKnow = nullptr;
  QLabel* lblTipText = nullptr;
  QLabel* PicImage = nullptr;
  QPushButton* CmdOk = nullptr;
  QPushButton* cmdNextTip = nullptr;
  QPushButton* cmdPrevTip = nullptr;
  QPushButton* cmdHelp = nullptr;
  QCheckBox* chkLoadTipsAtStartup = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void Form_Load();
  void showHeading();

  DialogServices services_;
  TipList tips_;
  bool unloaded_ = false;
};

// The tip of the day, modal (at start-up when "UserDef"\"ShowTips" is not 0, and from Show Tips).
void Show_Tip_Of_Day(const DialogServices& services);
// Whether the start-up shows it: the stored number is not 0 (default 1).
bool Tip_Of_Day_At_Start(const SettingsStore& store);
