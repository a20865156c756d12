#pragma once
// The playlist: its lines in play order, the selected entry and the window's button states. The
// application owns it (Techmod2::Playlist), so it outlives the playlist window: a window closed
// while a load or an add is running only stops that run.
#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "playlist/entry_length_probe.h"
#include "playlist/playlist_host.h"

class Techmod2;

class PlaylistModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit PlaylistModel(QObject* parent = nullptr);
  ~PlaylistModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  int count() const { return int(lines_.size()); }
  const QStringList& lines() const { return lines_; }
  // Line i, or "" past either end.
  QString line(int i) const { return i >= 0 && i < count() ? lines_.at(i) : QString(); }
  QString pathAt(int i) const;

  void append(const QString& line);
  void appendMany(const QStringList& lines);
  void setLine(int i, const QString& line);
  void setLines(const QStringList& lines);
  void removeAt(int i);
  // Empties the list and ends any add run in progress.
  void clear();
  // Changes whenever the list is emptied or replaced; an add run stops when it changed under it.
  quint64 generation() const { return generation_; }

  // A start that only shows the command-line item leaves the stored copy as it was: from
  // keepStoredCopy() until the list next changes, the copy is not written.
  void keepStoredCopy() {
    keptAt_ = changes_;
    keeping_ = true;
  }
  bool storedCopyKept() const { return keeping_ && keptAt_ == changes_; }

  // The selected entry, -1 for none. Setting it here runs no click handling.
  int selected() const { return selected_; }
  void setSelected(int i);

  // The window's buttons and move bar, kept with the list so that the commands can be run headless.
  struct Buttons {
    bool next = false, add = true, remove = false, clear = false, save = false, load = true;
  };
  Buttons buttons;
  void enableAfterAdd();
  void disableListButtons();
  bool moveBarEnabled = false;
  int moveBarValue = 0;
  bool moveBarBusy = false;
  QString ListFileName;
  // The window's load has filled the list (a window may be shown or not).
  bool loaded = false;
  // A playlist file is being read; a second read is refused meanwhile.
  bool reading = false;

  void setHost(PlaylistHost* host) { host_ = host; }
  PlaylistHost& host();
  void setProbe(std::shared_ptr<EntryLengthProbe> probe) { probe_ = std::move(probe); }
  EntryLengthProbe& probe();
  // Uniform draws from [0, 1) for shuffle.
  std::function<float()> random;
  // Folder of bare names given to the line builder; empty means the process's current folder.
  QString currentFolder;

  // The entry in play, the stored copy's length, whether a selection plays, the entry being
  // moved, the window's rolled-up state and whether the copy was stored in this run.
  int PlaylistIndex = 0;
  int PlaylistSavedCount = 0;
  bool PlayOnSelect = false;
  int MoveIndex = 0;
  bool PlaylistRolledUp = false;
  bool PlaylistSaved = false;

  // The playlist window while it is loaded (shown or hidden); null while it is closed.
  QPointer<QWidget> window;

  // Tells views to refresh buttons and the move bar.
  void notifyState() { emit stateChanged(); }

 signals:
  void selectionChanged(int index);
  void stateChanged();

 private:
  QStringList lines_;
  int selected_ = -1;
  quint64 generation_ = 0;
  quint64 changes_ = 0;  // every change of the lines
  quint64 keptAt_ = 0;
  bool keeping_ = false;
  PlaylistHost* host_ = nullptr;
  std::shared_ptr<EntryLengthProbe> probe_;
};

// The application's playlist, made on first use.
PlaylistModel& Playlist_Of(Techmod2& tm);
