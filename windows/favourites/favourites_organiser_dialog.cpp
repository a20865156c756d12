/*
 * Builds a modal list of favourites that works on a model in memory, `model_`, loaded from the
 * settings when the dialog is made. Clicks, removals and Clear All go to the model and the list is
 * then redrawn from it; OK commits the model to the settings and tells the owner. A row number in
 * the list is also the index into the model, which ties every handler together. A favourite picked
 * for opening is only remembered in `toOpen_`, and showFavouritesOrganiser passes it on after the
 * dialog is gone.
 */
#include "windows/favourites/favourites_organiser_dialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "app/favourites/favourites_store.h"
#include "app/twips.h"
#include "platform/message_box.h"
#include "platform/modal_loops.h"
#include "windows/dialogs/dialog_look.h"
#include "windows/dialogs/key_preview.h"

namespace {
// Only the top differs between the buttons. They share one column: the list ends at 120 + 5640 =
// 5760, the buttons run from 5880 to 7200, and 120 is left of the dialog's 7320.
QPushButton* button(QWidget* parent, const char* name, int top) {
  return namedButton(parent, name, QRect(5880, top, 1320, 375));
}

QAction* item(QMenu* menu, const char* name) {
  QAction* a = menu->addAction(QString());
  a->setObjectName(QLatin1String(name));
  return a;
}
}  // namespace

// The widgets come first, then the connections, and loadWindow last. The row handlers use
// `model_`, which is null until loadWindow makes it, so nothing before that call may select a row.
FavouritesOrganiserDialog::FavouritesOrganiserDialog(const DialogServices& services, FavouriteActions* actions,
                                                     QWidget* parent)
    : QDialog(parent), services_(services), actions_(actions) {
  setUpDialog(this, "FavouritesOrganiserDialog", services_.appDir, 7320, 3780);

  favouritesList = new QListWidget(this);
  favouritesList->setObjectName(QStringLiteral("favouritesList"));
  favouritesList->setGeometry(twips::rectPx(120, 120, 5640, 3540));
  favouritesList->setFont(fixedListFont());
  // The stored values lie beyond the visible width: the list shows the names in one column.
  favouritesList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  favouritesList->setTextElideMode(Qt::ElideNone);
  favouritesList->setWordWrap(false);

  removeButton = button(this, "removeButton", 120);
  clearAllButton = button(this, "clearAllButton", 600);
  okButton = button(this, "okButton", 2760);
  cancelButton = button(this, "cancelButton", 3240);
  okButton->setDefault(true);

  listMenu = new QMenu(this);
  listMenu->setObjectName(QStringLiteral("listMenu"));
  openItem = item(listMenu, "openItem");
  listMenu->addSeparator();
  fileInfoItem = item(listMenu, "fileInfoItem");
  addToPlaylistItem = item(listMenu, "addToPlaylistItem");
  deleteItem = item(listMenu, "deleteItem");
  listMenu->setDefaultAction(openItem);

  // Clearing the list or its selection reports row -1, which must not reach the model as a click.
  connect(favouritesList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) favouritesListClicked(row);
  });
  // Pressing the line that is already current changes no row, so the press is connected as well. A
  // press on a new line therefore calls favouritesListClicked twice with the same index.
  connect(favouritesList, &QListWidget::itemPressed, this,
          [this](QListWidgetItem* i) { favouritesListClicked(favouritesList->row(i)); });
  connect(removeButton, &QPushButton::clicked, this, &FavouritesOrganiserDialog::removeButtonClicked);
  connect(clearAllButton, &QPushButton::clicked, this, &FavouritesOrganiserDialog::clearAllButtonClicked);
  connect(okButton, &QPushButton::clicked, this, &FavouritesOrganiserDialog::okButtonClicked);
  connect(cancelButton, &QPushButton::clicked, this, &FavouritesOrganiserDialog::cancelButtonClicked);
  connect(openItem, &QAction::triggered, this, &FavouritesOrganiserDialog::openItemClicked);
  connect(fileInfoItem, &QAction::triggered, this, &FavouritesOrganiserDialog::fileInfoItemClicked);
  connect(addToPlaylistItem, &QAction::triggered, this, &FavouritesOrganiserDialog::addToPlaylistItemClicked);
  connect(deleteItem, &QAction::triggered, this, &FavouritesOrganiserDialog::deleteItemClicked);

  auto* keys = new DialogKeyFilter(
      *this, {[this] { cancelButtonClicked(); }, [this] { okButtonClicked(); }, [this] { services_.help(0); }});
  listMenu->removeEventFilter(keys);  // its keys are the menu's own
  // A list widget receives its mouse events through its viewport, so a filter on the list itself
  // would miss the presses.
  favouritesList->viewport()->installEventFilter(this);
  loadWindow();
}

FavouritesOrganiserDialog::~FavouritesOrganiserDialog() = default;

void FavouritesOrganiserDialog::loadWindow() {
  applyCaptions(this, services_.captions);
  applyTooltips(this, services_.captions, services_.tooltipsOn);
  removeButton->setEnabled(false);
  model_ = std::make_unique<FavouritesOrganiser>(*services_.settings);
  showLines();
}

// Redraws every line from the model in model order. The list must not be sorted or filtered by
// itself, because its row numbers are handed back to the model as indexes.
void FavouritesOrganiserDialog::showLines() {
  favouritesList->clear();
  for (int i = 0; i < model_->count(); ++i) {
    auto* line = new QListWidgetItem(model_->line(i), favouritesList);
    line->setData(Qt::UserRole, model_->value(i));
  }
  // No line is selected after a redraw, and the tooltip goes because it described the line clicked
  // before.
  favouritesList->setCurrentRow(-1);
  favouritesList->setToolTip(QString());
}

// With nothing selected the row is -1 and the model is asked for that index; the callers take an
// empty answer as "nothing to do".
QString FavouritesOrganiserDialog::selectedValue() const { return model_->value(favouritesList->currentRow()); }

// The model decides whether Remove is allowed, and the button copies its answer after each click.
// The tooltip belongs to the whole list, so it is replaced each time.
void FavouritesOrganiserDialog::favouritesListClicked(int index) {
  model_->click(index);
  removeButton->setEnabled(model_->removeEnabled());
  favouritesList->setToolTip(model_->tooltip(index));
}

// `buttons` holds every button that is down. Left alone returns here, but left and right together
// equal neither tested value and open the menu.
void FavouritesOrganiserDialog::favouritesListMousePressed(Qt::MouseButtons buttons, const QPoint& globalPos) {
  if (buttons == Qt::NoButton || buttons == Qt::LeftButton) return;
  const bool selected = favouritesList->currentRow() >= 0;
  // Without a selected line the menu still opens, with all four items disabled.
  for (QAction* a : {openItem, fileInfoItem, addToPlaylistItem, deleteItem}) a->setEnabled(selected);
  // popup returns at once; the chosen item arrives later through its triggered signal. Passing
  // openItem places that item at the pointer.
  listMenu->popup(globalPos, openItem);
}

// Removing an entry shifts the indexes after it, so the whole list is redrawn. That leaves no
// selection, hence the disabled button.
void FavouritesOrganiserDialog::removeButtonClicked() {
  model_->removeClicked();
  showLines();
  removeButton->setEnabled(false);
}

void FavouritesOrganiserDialog::clearAllButtonClicked() {
  model_->removeAll();
  showLines();
  removeButton->setEnabled(false);
}

// The commit has to come before favouritesChanged, because the menu is rebuilt from the store and
// would otherwise show the old list. `actions_` may be null.
void FavouritesOrganiserDialog::okButtonClicked() {
  model_->commit(*services_.settings);
  if (actions_) actions_->favouritesChanged();
  accept();
}

void FavouritesOrganiserDialog::cancelButtonClicked() { reject(); }

void FavouritesOrganiserDialog::openItemClicked() {
  const QString v = selectedValue();
  if (v.isEmpty()) return;
  // Changes not confirmed with OK are dropped: the dialog closes before the file opens.
  toOpen_ = favouriteMediaRef(v);
  reject();
}

void FavouritesOrganiserDialog::fileInfoItemClicked() {
  const QString v = selectedValue();
  if (v.isEmpty()) return;
  // A folder or a path that no longer exists fails this test and gets the error box below instead
  // of the file information.
  if (QFileInfo(v).isFile()) {
    if (actions_) actions_->showFileInfo(v);
    return;
  }
  const MsgBoxRequest box = MsgBoxRequest::error(QStringLiteral("FILE :\n\n") + v + QStringLiteral("\n\n") +
                                                 services_.msg(1022, "Not Found !"));
  if (services_.messageBoxes) services_.messageBoxes->show(box, this);
}

void FavouritesOrganiserDialog::addToPlaylistItemClicked() {
  const QString v = selectedValue();
  if (!v.isEmpty() && actions_) actions_->addToPlaylist(v);
}

// The model removes the line it was last told was clicked, so the current row is reported first to
// make both agree.
void FavouritesOrganiserDialog::deleteItemClicked() {
  model_->click(favouritesList->currentRow());
  removeButtonClicked();
}

// Takes over every press that is not the left button alone and returns true, so the list never
// handles it; plain left presses go on to the list. Selecting the line under the pointer runs
// favouritesListClicked before the menu opens. A press below the last line leaves the earlier
// selection, and the menu then acts on that.
bool FavouritesOrganiserDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == favouritesList->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (m->buttons() != Qt::LeftButton) {
      // The line under the pointer is the one the pop-up acts on.
      if (QListWidgetItem* under = favouritesList->itemAt(m->position().toPoint()))
        favouritesList->setCurrentItem(under);
      favouritesListMousePressed(m->buttons(), m->globalPosition().toPoint());
      return true;
    }
  }
  if (watched == favouritesList->viewport() && event->type() == QEvent::ContextMenu) {
    auto* c = static_cast<QContextMenuEvent*>(event);
    // A context-menu event caused by the mouse is swallowed, since the press has already opened
    // the menu. One from the keyboard has no press before it and is passed on as a right click.
    if (c->reason() == QContextMenuEvent::Keyboard) favouritesListMousePressed(Qt::RightButton, c->globalPos());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The choice is copied out before the dialog is destroyed at the end of the lambda. Both locals
// are captured by reference, so inBracket has to run the lambda before it returns.
void showFavouritesOrganiser(const DialogServices& services, FavouriteActions& actions) {
  QString toOpen;
  services.inBracket([&] {
    FavouritesOrganiserDialog dialog(services, &actions, services.owner);
    modal_loops::exec(dialog);
    toOpen = dialog.chosenToOpen();
  });
  if (!toOpen.isEmpty()) actions.openFavourite(toOpen);
}
