#pragma once
// The file-type dialog: which of six kinds of media the program is to open. OK registers the
// ticked kinds and stores the choice; Cancel changes nothing.
#include <QDialog>
#include <map>
#include <memory>

#include "app/dialogs/dialog_services.h"
#include "app/file_types/file_types.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

class TechLink : public QDialog {
  Q_OBJECT
 public:
  explicit TechLink(const DialogServices& services, QWidget* parent = nullptr);
  ~TechLink() override;

  void CmdOk_Click();
  void CmdCancel_Click();
  QCheckBox* check(const QString& key) const;

  QGroupBox* Frame1 = nullptr;
  QPushButton* CmdOk = nullptr;
  QPushButton* CmdCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DialogServices services_;
  std::unique_ptr<FileTypeChoices> choices_;
  std::map<QString, QCheckBox*> checks_;
};

// The file-type dialog, modal over the main window inside the always-on-top bracket: at the first
// start (when the choices were never stored) and from the Default Player menu item.
void Show_File_Types(const DialogServices& services);
// The start-up's registration of the program's own playlist type; silent, as at every start.
void Register_Own_Playlist_Type(const DialogServices& services);
