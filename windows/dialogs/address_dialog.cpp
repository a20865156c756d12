/*
 * Builds the address dialog, fills its drop-down from the stored history and carries out its four
 * buttons through the services it is given. The list on screen doubles as the earlier history: OK
 * reads it back, puts the typed address in front and stores the result. Browsing only fills the
 * text box, while clearing writes to the store at once. The shared key filter calls the same OK
 * and Cancel methods as the buttons, so keys and clicks end alike.
 */
#include "windows/dialogs/address_dialog.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/shared_procs.h"
#include "app/twips.h"
#include "platform/file_dialogs.h"
#include "platform/modal_loops.h"
#include "windows/common_dialog.h"
#include "windows/dialogs/address_history.h"
#include "windows/dialogs/dialog_look.h"
#include "windows/dialogs/key_preview.h"
#include "windows/window_placing.h"

namespace {
QPushButton* button(QWidget* parent, const char* name, int left) {
  // The row fills the dialog's 5160 twips: buttons of 1140 with gaps of 120 start at 120, 1380,
  // 2640 and 3900, and the last ends at 5040, 120 short of the edge.
  return namedButton(parent, name, QRect(left, 1005, 1140, 375));
}
}  // namespace

AddressDialog::AddressDialog(const DialogServices& services, QWidget* parent)
    : QDialog(parent),
      services_(services) {
  // Comes first because the controls inherit the dialog's font, and the label's text is measured
  // with it below.
  setUpDialog(this, "AddressDialog", services_.appDir, 5160, 1695);

  addressLabel = new QLabel(this);
  addressLabel->setObjectName(QStringLiteral("addressLabel"));
  addressLabel->setGeometry(twips::rectPx(120, 120, 4920, 255));
  addressCombo = new QComboBox(this);
  addressCombo->setObjectName(QStringLiteral("addressCombo"));
  addressCombo->setEditable(true);
  // Text the user types must not join the list by itself, since shownItems() later hands the list
  // back as the earlier history.
  addressCombo->setInsertPolicy(QComboBox::NoInsert);
  addressCombo->setGeometry(twips::rectPx(120, 435, 4920, 345));
  openButton = button(this, "openButton", 120);
  clearButton = button(this, "clearButton", 1380);
  okButton = button(this, "okButton", 2640);
  cancelButton = button(this, "cancelButton", 3900);
  okButton->setDefault(true);

  connect(openButton, &QPushButton::clicked, this, &AddressDialog::openButtonClicked);
  connect(clearButton, &QPushButton::clicked, this, &AddressDialog::clearButtonClicked);
  connect(okButton, &QPushButton::clicked, this, &AddressDialog::okButtonClicked);
  connect(cancelButton, &QPushButton::clicked, this, &AddressDialog::cancelButtonClicked);
  // Made after the controls, because it watches just the widgets that exist now. Enter therefore
  // means OK even while Open or Clear has the focus. The dialog owns the filter as its parent.
  new DialogKeyFilter(
      *this, {[this] { cancelButtonClicked(); }, [this] { okButtonClicked(); }, [this] { services_.help(0); }});

  // Has to precede the measuring, which needs the label's final text.
  applyCaptions(this, services_.captions);
  // A long home-page address in the label widens the dialog rather than being cut.
  widenToFit(this, addressLabel->x(), QFontMetrics(addressLabel->font()).horizontalAdvance(addressLabel->text()), 8);
  // Both controls follow the width the dialog ended up with, keeping 8 pixels free on the right.
  addressLabel->setFixedWidth(width() - addressLabel->x() - 8);
  addressCombo->setFixedWidth(width() - addressCombo->x() - 8);
  loadAddressHistory();
}

QStringList AddressDialog::shownItems() const {
  QStringList items;
  for (int i = 0; i < addressCombo->count(); ++i) items << addressCombo->itemText(i);
  return items;
}

void AddressDialog::loadAddressHistory() {
  addressCombo->clear();
  addressCombo->addItems(readAddressHistory(*services_.settings));
  // Set after the items are added, because filling an empty combo box selects its first entry and
  // would replace this text.
  addressCombo->setEditText(services_.captions.homeUrl);
  addressCombo->lineEdit()->selectAll();
}

void AddressDialog::addAddressToHistory(const QString& address) {
  insertAddress(*services_.settings, address, shownItems());
  loadAddressHistory();
}

// An empty text opens the home page and adds nothing to the history.
void AddressDialog::okButtonClicked() {
  const QString text = addressCombo->currentText();
  // The address is remembered even when the desktop cannot open it; the failure has its own box.
  services_.openAddress(text);
  addAddressToHistory(text);
  accept();
}

void AddressDialog::cancelButtonClicked() { reject(); }

void AddressDialog::openButtonClicked() {
  if (!services_.fileDialogs) return;
  FileDialogRequest r;
  r.parent = this;
  r.title = QLatin1Char(' ') + services_.msg(109, "Local URL selection");
  r.nameFilters = CommonDialog::qtNameFilters(
      QStringLiteral("File HTML (*.html;*.htm)|*.html;*.htm|All Files (*.*)|*.*"));
  r.selectedFilter = 0;
  r.mode = FileDialogMode::ExistingFile;
  FileDialogResult chosen;
  // The bracket runs the action before it returns, so `chosen` is filled when the next line tests
  // it.
  services_.inBracket([&] { chosen = services_.fileDialogs->getOpen(r); });
  if (!chosen.accepted || chosen.files.isEmpty() || chosen.files.first().isEmpty()) return;
  addressCombo->setEditText(chosen.files.first());
  // The chosen file is not opened yet; the user still confirms it with OK.
  okButton->setFocus();
}

void AddressDialog::clearButtonClicked() {
  addressCombo->clear();
  addressCombo->clearEditText();
  // At once, not at OK: Cancel afterwards leaves the history empty.
  clearAddressHistory(*services_.settings);
  // Puts the home page back in the text box, so the dialog looks as it does on a first opening.
  loadAddressHistory();
}

void showAddressDialog(const DialogServices& services) {
  services.inBracket([&] {
    // Lives inside the action, so the dialog is gone before the bracket ends.
    AddressDialog dialog(services, services.owner);
    if (services.owner) centreWindow(&dialog, services.owner);
    modal_loops::exec(dialog);
  });
}
