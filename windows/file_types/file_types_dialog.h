#pragma once
// The file-type dialog: which of six kinds of media the program is to open. OK registers the
// ticked kinds and stores the choice; Cancel changes nothing.
#include <QDialog>
#include <map>
#include <memory>

#include "app/file_types/file_types.h"
#include "windows/dialogs/dialog_services.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

class FileTypesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FileTypesDialog(const DialogServices& services, QWidget* parent = nullptr);
  ~FileTypesDialog() override;

  void okButtonClicked();
  void cancelButtonClicked();
  QCheckBox* check(const QString& key) const;

  QGroupBox* fileTypesGroup = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 private:
  // Why the registration failed, in the user's language.
  QString whyNotRegistered(const AssociationResult& r) const;

  DialogServices services_;
  std::unique_ptr<FileTypeChoices> choices_;
  std::map<QString, QCheckBox*> checks_;
};

// The file-type dialog, modal over the main window inside the always-on-top bracket: at the first
// start (when the choices were never stored) and from the Default Player menu item.
void runFileTypesDialog(const DialogServices& services);
// The start-up's registration of the program's own playlist type; silent, as at every start.
void registerOwnPlaylistType(const DialogServices& services);
