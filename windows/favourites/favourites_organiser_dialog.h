#pragma once
// The favourites organiser: a modal dialog over a working copy of the favourites; only OK writes
// the list back. Its pop-up opens a favourite, shows its file information, adds it to the
// playlist or removes it; what those need of the player and the playlist comes through
// FavouriteActions.
#include <QDialog>
#include <memory>

#include "app/favourites/favourites_organiser.h"
#include "windows/dialogs/dialog_services.h"

class QAction;
class QListWidget;
class QMenu;
class QPushButton;

class FavouriteActions {
 public:
  virtual ~FavouriteActions() = default;
  // Opens the favourite as the open procedure does: it becomes the chosen file, listed in the
  // recent files, start 0, no keeping of the track settings. A CD track arrives as its reference
  // ("CD 5").
  virtual void openFavourite(const QString& mediaRef) = 0;
  // The file-information box of an existing file.
  virtual void showFileInfo(const QString& path) = 0;
  // Adds the entry to the playlist (the dialog stays open).
  virtual void addToPlaylist(const QString& entry) = 0;
  // OK wrote the favourites: the favourites menu is to be rebuilt.
  virtual void favouritesChanged() = 0;
};

class FavouritesOrganiserDialog : public QDialog {
  Q_OBJECT
 public:
  FavouritesOrganiserDialog(const DialogServices& services, FavouriteActions* actions, QWidget* parent = nullptr);
  ~FavouritesOrganiserDialog() override;

  void favouritesListClicked(int index);
  // A press of any mouse button other than the left alone: the pop-up at `globalPos`.
  void favouritesListMousePressed(Qt::MouseButtons buttons, const QPoint& globalPos);
  void removeButtonClicked();
  void clearAllButtonClicked();
  void okButtonClicked();
  void cancelButtonClicked();
  void openItemClicked();
  void fileInfoItemClicked();
  void addToPlaylistItemClicked();
  void deleteItemClicked();

  const FavouritesOrganiser& organiser() const { return *model_; }
  // The favourite chosen with Open; it is opened once the dialog has closed.
  QString chosenToOpen() const { return toOpen_; }

  QListWidget* favouritesList = nullptr;
  QPushButton* removeButton = nullptr;
  QPushButton* clearAllButton = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QMenu* listMenu = nullptr;
  QAction* openItem = nullptr;
  QAction* fileInfoItem = nullptr;
  QAction* addToPlaylistItem = nullptr;
  QAction* deleteItem = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void loadWindow();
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
void showFavouritesOrganiser(const DialogServices& services, FavouriteActions& actions);
