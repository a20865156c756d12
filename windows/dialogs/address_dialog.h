#pragma once
// The address dialog: the user types or picks a web address, or browses for a local HTML file,
// and the desktop opens it. The dialog keeps the last twenty addresses.
#include <QDialog>

#include "windows/dialogs/dialog_services.h"

class QComboBox;
class QLabel;
class QPushButton;

class AddressDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AddressDialog(const DialogServices& services, QWidget* parent = nullptr);

  // The history into the drop-down list; the text becomes the home page, all selected.
  void loadAddressHistory();
  // `address` as the newest history entry; the list is loaded again.
  void addAddressToHistory(const QString& address);
  void okButtonClicked();
  void cancelButtonClicked();
  void openButtonClicked();
  void clearButtonClicked();

  QLabel* addressLabel = nullptr;
  QComboBox* addressCombo = nullptr;
  QPushButton* openButton = nullptr;
  QPushButton* clearButton = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 private:
  QStringList shownItems() const;
  DialogServices services_;
};

// The Open URL item: the address dialog, centred over the main window, modal, inside the
// always-on-top bracket.
void showAddressDialog(const DialogServices& services);
