/*
 * Lets the user type, pick or browse for an address and hands it to the desktop through the
 * DialogServices. The settings store holds the history, and Carica_URL copies it into the combo
 * box, again after each change to the store. OK opens the text, records it and closes, while
 * browsing only fills in the text. Keys reach the same handlers as the OK and Cancel buttons
 * through eventFilter.
 */
#include "app/dialogs/techurl.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/common_dialog.h"
#include "app/dialogs/address_history.h"
#include "app/dialogs/dialog_look.h"
#include "app/dialogs/key_preview.h"
#include "app/shared_procs.h"
#include "app/twips.h"
#include "platform/file_dialogs.h"

namespace {
QPushButton* button(QWidget* parent, const char* name, int left) {
  return Named_Button(parent, name, QRect(left, 1005, 1140, 375));
}
}  // namespace

TechURL::TechURL(const DialogServices& services, QWidget* parent)
    : QDialog(parent),
      services_(services) {
  Set_Up_Dialog(this, "TechURL", services_.appDir, 5160, 1695);

  LabURL = new QLabel(this);
  LabURL->setObjectName(QStringLiteral("LabURL"));
  LabURL->setGeometry(twips::rectPx(120, 120, 4920, 255));
  CmbURL = new QComboBox(this);
  CmbURL->setObjectName(QStringLiteral("CmbURL"));
  CmbURL->setEditable(true);
  CmbURL->setInsertPolicy(QComboBox::NoInsert);
  CmbURL->setGeometry(twips::rectPx(120, 435, 4920, 345));
  cmdApri = button(this, "cmdApri", 120);
  cmdClear = button(this, "cmdClear", 1380);
  CmdOk = button(this, "CmdOk", 2640);
  CmdCancel = button(this, "CmdCancel", 3900);
  CmdOk->setDefault(true);

  connect(cmdApri, &QPushButton::clicked, this, &TechURL::cmdApri_Click);
  connect(cmdClear, &QPushButton::clicked, this, &TechURL::cmdClear_Click);
  connect(CmdOk, &QPushButton::clicked, this, &TechURL::CmdOk_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &TechURL::CmdCancel_Click);
  Install_Key_Preview(this, this);

  // The captions come before the widths, because the label's text is what Widen_To_Fit measures.
  Set_Captions(this, services_.captions);
  // A long home-page address in the label widens the dialog rather than being cut.
  Widen_To_Fit(this, LabURL->x(), QFontMetrics(LabURL->font()).horizontalAdvance(LabURL->text()), 8);
  // The label and the combo box take the width the dialog has now, leaving 8 pixels on the right:
  // in a dialog 400 wide, a field at x 8 becomes 384 wide.
  LabURL->setFixedWidth(width() - LabURL->x() - 8);
  CmbURL->setFixedWidth(width() - CmbURL->x() - 8);
  Carica_URL();
}

// The rows of the list only: an address typed but not yet inserted is not among them.
QStringList TechURL::shownItems() const {
  QStringList items;
  for (int i = 0; i < CmbURL->count(); ++i) items << CmbURL->itemText(i);
  return items;
}

void TechURL::Carica_URL() {
  CmbURL->clear();
  CmbURL->addItems(Read_Address_History(*services_.settings));
  // Set after addItems, since filling an empty combo box selects its first entry and would put
  // that in the text.
  CmbURL->setEditText(services_.captions.homeUrl);
  CmbURL->lineEdit()->selectAll();
}

void TechURL::Inserisci_URL(const QString& address) {
  Insert_Address(*services_.settings, address, shownItems());
  Carica_URL();
}

void TechURL::CmdOk_Click() {
  // Taken before Inserisci_URL, whose reload sets the text back to the home page.
  const QString text = CmbURL->currentText();
  // The address is remembered even when the desktop cannot open it; the failure has its own box.
  services_.openAddress(text);
  Inserisci_URL(text);
  accept();
}

void TechURL::CmdCancel_Click() { reject(); }

void TechURL::cmdApri_Click() {
  if (!services_.fileDialogs) return;
  FileDialogRequest r;
  r.parent = this;
  r.title = QLatin1Char(' ') + services_.msg(109, "Local URL selection");
  r.nameFilters = clsCommonDialog::Qt_Name_Filters(
      QStringLiteral("File HTML (*.html;*.htm)|*.html;*.htm|All Files (*.*)|*.*"));
  r.selectedFilter = 0;
  r.mode = FileDialogMode::ExistingFile;
  FileDialogResult chosen;
  services_.inBracket([&] { chosen = services_.fileDialogs->getOpen(r); });
  // A cancelled choice leaves the typed text as it was.
  if (!chosen.accepted || chosen.files.isEmpty() || chosen.files.first().isEmpty()) return;
  CmbURL->setEditText(chosen.files.first());
  CmdOk->setFocus();
}

void TechURL::cmdClear_Click() {
  CmbURL->clear();
  CmbURL->clearEditText();
  // At once, not at OK: Cancel afterwards leaves the history empty.
  Clear_Address_History(*services_.settings);
  // The history is empty now, so this only brings the home page back as the text.
  Carica_URL();
}

bool TechURL::eventFilter(QObject* watched, QEvent* event) {
  if (Answer_Dialog_Key(event, [this] { CmdCancel_Click(); }, [this] { CmdOk_Click(); }, [this] { services_.help(0); }))
    return true;
  return QDialog::eventFilter(watched, event);
}

void Show_Address_Dialog(const DialogServices& services) {
  services.inBracket([&] {
    TechURL dialog(services, services.owner);
    if (services.owner) Center_Form(&dialog, services.owner);
    dialog.exec();
  });
}
