#pragma once
// The about box: the program's name, version, the system it runs on and the libraries it uses
// with their licences, its notices, and links to the home page and the maker's two other
// products. While it is open the player's shortcut keys still reach the main window.
#include <QDialog>

#include "windows/dialogs/dialog_services.h"
#include "windows/dialogs/player_shortcuts.h"

class QLabel;
class QPushButton;

// The line of libraries with their versions and licences, as the about box shows it.
QString librariesLine();

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  AboutBox(const DialogServices& services, PlayerShortcuts* shortcuts, QWidget* parent = nullptr);

  void okButtonClicked();
  void webSiteLabelClicked();
  void wmaConverterLabelClicked();
  void tagEditorLabelClicked();

  QLabel* programNameLabel = nullptr;
  QLabel* versionLabel = nullptr;
  QLabel* platformLabel = nullptr;
  QLabel* makerLabel = nullptr;
  QLabel* rightsLabel = nullptr;
  QLabel* creditsLabel = nullptr;
  QLabel* homePageLabel = nullptr;
  QLabel* webSiteLabel = nullptr;
  QLabel* copyrightNoticeLabel = nullptr;
  QLabel* wmaConverterLabel = nullptr;
  QLabel* mp3Icon = nullptr;
  QLabel* tagEditorLabel = nullptr;
  QLabel* playlistIcon = nullptr;
  QPushButton* okButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DialogServices services_;
  PlayerShortcuts* shortcuts_;
};

// The About item: the about box, modal, centred on the screen, inside the always-on-top bracket.
void showAboutBox(const DialogServices& services, PlayerShortcuts* shortcuts);
