#pragma once
// The address dialog: the user types or picks a web address, or browses for a local HTML file,
// and the desktop opens it. The dialog keeps the last twenty addresses.
#include <QDialog>

#include "app/dialogs/dialog_services.h"

class QComboBox;
class QLabel;
class QPushButton;

class TechURL : public QDialog {
  Q_OBJECT
 public:
  explicit TechURL(const DialogServices& services, QWidget* parent = nullptr);

  // The history into the drop-down list; the text becomes the home page, all selected.
  void Carica_URL();
  // `address` as the newest history entry; the list is loaded again.
  void Inserisci_URL(const QString& address);
  void CmdOk_Click();
  void CmdCancel_Click();
  void cmdApri_Click();
  void cmdClear_Click();

  QLabel* LabURL = nullptr;
  QComboBox* CmbURL = nullptr;
  QPushButton* cmdApri = nullptr;
  QPushButton* cmdClear = nullptr;
  QPushButton* CmdOk = nullptr;
  QPushButton* CmdCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QStringList shownItems() const;
  DialogServices services_;
};

// The Open URL item: the address dialog, centred over the main window, modal, inside the
// always-on-top bracket.
void Show_Address_Dialog(const DialogServices& services);
