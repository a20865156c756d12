#pragma once
// The favourites organiser: a modal dialog over a working copy of the favourites; only OK writes
// the list back. Its pop-up opens a favourite, shows its file information, adds it to the
// playlist or removes it; what those need of the player and the playlist comes through
// FavouriteActions.
#include <QDialog>
#include <memory>

#include "app/dialogs/dialog_services.h"
#include "app/favourites/favourites_organiser.h"

class QAction;
class QListWidget;
class QMenu;
class QPushButton;

class FavouriteActions {
 public:
  virtual ~FavouriteActions() = default;
  // Opens the favourite as the open procedure does: it becomes the chosen file, mode "", start 0, no keeping
  // of the track settings. A CD track arrives as its reference ("CD 5").
  virtual void openFavourite(const QString& mediaRef) = 0;
  // The file-information box of an existing file.
  virtual void showFileInfo(const QString& path) = 0;
  // Adds the entry to the playlist (the dialog stays open).
  virtual void addToPlaylist(const QString& entry) = 0;
  // OK wrote the favourites: the favourites menu is to be rebuilt.
  virtual void favouritesChanged() = 0;
};

class TechFav : public QDialog {
  Q_OBJECT
 public:
  TechFav(const DialogServices& services, FavouriteActions* actions, QWidget* parent = nullptr);
  ~TechFav() override;

  void ListFav_Click(int index);
  // A press of any mouse button other than the left alone: the pop-up at `globalPos`.
  void ListFav_MouseDown(Qt::MouseButtons buttons, const QPoint& globalPos);
  void cmdDel_Click();
  void cmdAll_Click();
  void CmdOk_Click();
  void CmdCancel_Click();
  void QMOpen_Click();
  void QMInfo_Click();
  void QMPll_Click();
  void QMDelete_Click();

  const FavouritesOrganiser& organiser() const { return *model_; }
  // The favourite chosen with Open; it is opened once the dialog has closed.
  QString chosenToOpen() const { return toOpen_; }

  QListWidget* ListFav = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* cmdAll = nullptr;
  QPushButton* CmdOk = nullptr;
  QPushButton* CmdCancel = nullptr;
  QMenu* QMPopup = nullptr;
  QAction* QMOpen = nullptr;
  QAction* QMInfo = nullptr;
  QAction* QMPll = nullptr;
  QAction* QMDelete = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void showLines();
  // The value of the selected line; empty when none is selected.
  QString selectedValue() const;

  DialogServices services_;
  FavouriteActions* actions_;
  std::unique_ptr<FavouritesOrganiser> model_;
  QString toOpen_;
};

// The Organize favourites item: the organiser, modal over the main window inside the
// always-on-top bracket; a favourite chosen with Open is opened after it has closed.
void Show_Favourites_Organiser(const DialogServices& services, FavouriteActions& actions);
