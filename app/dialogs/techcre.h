#pragma once
// The about box: the program's name, version, the system it runs on and the libraries it uses
// with their licences, its notices, and links to the home page and the maker's two other
// products. While it is open the player's shortcut keys still reach the main window.
#include <QDialog>

#include "app/dialogs/dialog_services.h"
#include "app/dialogs/player_shortcuts.h"

class QLabel;
class QPushButton;

// The line of libraries with their versions and licences, as the about box shows it.
QString Libraries_Line();

class TechCre : public QDialog {
  Q_OBJECT
 public:
  TechCre(const DialogServices& services, PlayerShortcuts* shortcuts, QWidget* parent = nullptr);

  void CmdOk_Click();
  void LabInt_Click();
  void LabAud_Click();
  void LabTag_Click();

  QLabel* LabName = nullptr;
  QLabel* LabVers = nullptr;
  QLabel* LabPlatform = nullptr;
  QLabel* LabMaker = nullptr;
  QLabel* LabRights = nullptr;
  QLabel* LabCredits = nullptr;
  QLabel* LabHome = nullptr;
  QLabel* LabInt = nullptr;
  QLabel* LabCopyr = nullptr;
  QLabel* LabAud = nullptr;
  QLabel* Image2 = nullptr;
  QLabel* LabTag = nullptr;
  QLabel* Image3 = nullptr;
  QPushButton* CmdOk = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DialogServices services_;
  PlayerShortcuts* shortcuts_;
};

// The About item: the about box, modal, centred on the screen, inside the always-on-top bracket.
void Show_About_Box(const DialogServices& services, PlayerShortcuts* shortcuts);
