/*
 * Shows the favourites in a list with a pop-up and lets the user remove, inspect or choose one.
 * Each removal changes model_, and showLines then rebuilds the list, so a row number is also the
 * index in model_. The store is written by OK alone; Open only notes the value in toOpen_ and
 * closes, and Show_Favourites_Organiser opens it later. Presses on the list's viewport pass
 * through eventFilter, which sends all but a plain left press to the pop-up.
 */
#include "app/favourites/techfav.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "app/dialogs/dialog_look.h"
#include "app/dialogs/key_preview.h"
#include "app/favourites/favourites_store.h"
#include "app/twips.h"
#include "platform/message_box.h"

namespace {
QPushButton* button(QWidget* parent, const char* name, int top) {
  return Named_Button(parent, name, QRect(5880, top, 1320, 375));
}

QAction* item(QMenu* menu, const char* name) {
  QAction* a = menu->addAction(QString());
  a->setObjectName(QLatin1String(name));
  return a;
}
}  // namespace

TechFav::TechFav(const DialogServices& services, FavouriteActions* actions, QWidget* parent)
    : QDialog(parent),
      services_(services),
      actions_(actions) {
  Set_Up_Dialog(this, "TechFav", services_.appDir, 7320, 3780);

  ListFav = new QListWidget(this);
  ListFav->setObjectName(QStringLiteral("ListFav"));
  ListFav->setGeometry(twips::rectPx(120, 120, 5640, 3540));
  ListFav->setFont(Fixed_List_Font());
  // The stored values lie beyond the visible width: the list shows the names in one column.
  ListFav->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListFav->setTextElideMode(Qt::ElideNone);
  ListFav->setWordWrap(false);

  cmdDel = button(this, "cmdDel", 120);
  cmdAll = button(this, "cmdAll", 600);
  CmdOk = button(this, "CmdOk", 2760);
  CmdCancel = button(this, "CmdCancel", 3240);
  CmdOk->setDefault(true);

  QMPopup = new QMenu(this);
  QMPopup->setObjectName(QStringLiteral("QMPopup"));
  QMOpen = item(QMPopup, "QMOpen");
  QMPopup->addSeparator();
  QMInfo = item(QMPopup, "QMInfo");
  QMPll = item(QMPopup, "QMPll");
  QMDelete = item(QMPopup, "QMDelete");
  QMPopup->setDefaultAction(QMOpen);

  // Clearing the list can report row -1, which is no click and is left out.
  connect(ListFav, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ListFav_Click(row);
  });
  // A press on the line that is already current changes no row, so it needs its own signal. When
  // both signals come, the same index is merely stored twice.
  connect(ListFav, &QListWidget::itemPressed, this, [this](QListWidgetItem* i) { ListFav_Click(ListFav->row(i)); });
  connect(cmdDel, &QPushButton::clicked, this, &TechFav::cmdDel_Click);
  connect(cmdAll, &QPushButton::clicked, this, &TechFav::cmdAll_Click);
  connect(CmdOk, &QPushButton::clicked, this, &TechFav::CmdOk_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &TechFav::CmdCancel_Click);
  connect(QMOpen, &QAction::triggered, this, &TechFav::QMOpen_Click);
  connect(QMInfo, &QAction::triggered, this, &TechFav::QMInfo_Click);
  connect(QMPll, &QAction::triggered, this, &TechFav::QMPll_Click);
  connect(QMDelete, &QAction::triggered, this, &TechFav::QMDelete_Click);

  Install_Key_Preview(this, this);
  QMPopup->removeEventFilter(this);  // its keys are the menu's own
  // Mouse events of a list go to its viewport, not to the list widget itself.
  ListFav->viewport()->installEventFilter(this);
  Form_Load();
}

TechFav::~TechFav() = default;

void TechFav::Form_Load() {
  Set_Captions(this, services_.captions);
  Set_Tooltips(this, services_.captions, services_.tooltipsOn);
  cmdDel->setEnabled(false);
  model_ = std::make_unique<FavouritesOrganiser>(*services_.settings);
  showLines();
}

void TechFav::showLines() {
  ListFav->clear();
  for (int i = 0; i < model_->count(); ++i) {
    auto* line = new QListWidgetItem(model_->line(i), ListFav);
    line->setData(Qt::UserRole, model_->value(i));
  }
  ListFav->setCurrentRow(-1);
  ListFav->setToolTip(QString());
}

// With no current line the row is -1, for which the model returns an empty string.
QString TechFav::selectedValue() const { return model_->value(ListFav->currentRow()); }

void TechFav::ListFav_Click(int index) {
  model_->click(index);
  cmdDel->setEnabled(model_->removeEnabled());
  ListFav->setToolTip(model_->tooltip(index));
}

void TechFav::ListFav_MouseDown(Qt::MouseButtons buttons, const QPoint& globalPos) {
  if (buttons == Qt::NoButton || buttons == Qt::LeftButton) return;
  // The pop-up's items work on the current line, so without one the menu opens with all four
  // disabled.
  const bool selected = ListFav->currentRow() >= 0;
  for (QAction* a : {QMOpen, QMInfo, QMPll, QMDelete}) a->setEnabled(selected);
  QMPopup->popup(globalPos, QMOpen);
}

void TechFav::cmdDel_Click() {
  model_->removeClicked();
  showLines();
  cmdDel->setEnabled(false);
}

void TechFav::cmdAll_Click() {
  model_->removeAll();
  showLines();
  cmdDel->setEnabled(false);
}

void TechFav::CmdOk_Click() {
  // Stored before the notice, because the menu is rebuilt from the store.
  model_->commit(*services_.settings);
  if (actions_) actions_->favouritesChanged();
  accept();
}

void TechFav::CmdCancel_Click() { reject(); }

void TechFav::QMOpen_Click() {
  const QString v = selectedValue();
  if (v.isEmpty()) return;
  // Changes not confirmed with OK are dropped: the dialog closes before the file opens.
  toOpen_ = Favourite_Media_Ref(v);
  reject();
}

void TechFav::QMInfo_Click() {
  const QString v = selectedValue();
  if (v.isEmpty()) return;
  // A path that is gone, or that leads to a folder, gets the box below instead.
  if (QFileInfo(v).isFile()) {
    if (actions_) actions_->showFileInfo(v);
    return;
  }
  MsgBoxRequest box;
  box.text = QStringLiteral("FILE :\n\n") + v + QStringLiteral("\n\n") + services_.msg(1022, "Not Found !");
  box.title = QStringLiteral("Quavermoor");
  box.buttons = MsgButtons::Ok;
  box.icon = MsgIcon::Critical;
  if (services_.messageBoxes) services_.messageBoxes->show(box, this);
}

void TechFav::QMPll_Click() {
  const QString v = selectedValue();
  if (!v.isEmpty() && actions_) actions_->addToPlaylist(v);
}

void TechFav::QMDelete_Click() {
  // cmdDel_Click removes the line the model holds as clicked, so the current row is made that line
  // first.
  model_->click(ListFav->currentRow());
  cmdDel_Click();
}

bool TechFav::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListFav->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(event);
    // A plain left press goes on to the list. Any other is consumed here, so the list sends no
    // itemPressed for it; setCurrentItem reaches ListFav_Click through currentRowChanged instead.
    // A press below the last line keeps the current one.
    if (m->buttons() != Qt::LeftButton) {
      // The line under the pointer is the one the pop-up acts on.
      if (QListWidgetItem* under = ListFav->itemAt(m->position().toPoint())) ListFav->setCurrentItem(under);
      ListFav_MouseDown(m->buttons(), m->globalPosition().toPoint());
      return true;
    }
  }
  if (watched == ListFav->viewport() && event->type() == QEvent::ContextMenu) {
    auto* c = static_cast<QContextMenuEvent*>(event);
    // A right press has opened the pop-up already, so its context-menu event is only swallowed.
    // The menu key has no press before it and passes RightButton to get past the check in
    // ListFav_MouseDown.
    if (c->reason() == QContextMenuEvent::Keyboard) ListFav_MouseDown(Qt::RightButton, c->globalPos());
    return true;
  }
  if (Answer_Dialog_Key(event, [this] { CmdCancel_Click(); }, [this] { CmdOk_Click(); }, [this] { services_.help(0); }))
    return true;
  return QDialog::eventFilter(watched, event);
}

void Show_Favourites_Organiser(const DialogServices& services, FavouriteActions& actions) {
  QString toOpen;
  services.inBracket([&] {
    TechFav dialog(services, &actions, services.owner);
    dialog.exec();
    // Copied out while the dialog still exists; it is destroyed at the end of this block, before
    // the favourite opens.
    toOpen = dialog.chosenToOpen();
  });
  if (!toOpen.isEmpty()) actions.openFavourite(toOpen);
}
