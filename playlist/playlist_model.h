#pragma once
// The playlist: its entries in play order ({path, title, length} values with a never-reused id),
// the selected entry and the window's button states. The program object owns it, so it outlives
// the playlist window: a window closed while a load or an add is running only stops that run. The list shows each entry's line (PlaylistLine) up to its
// length; the path is never read back from that text.
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "playlist/entry_length_probe.h"
#include "playlist/length_pool.h"
#include "playlist/playlist_host.h"
#include "playlist/playlist_line.h"

class PlaylistLengths;
class PlayQueue;
class Services;

class PlaylistModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // `services` and `host` outlive the model; the playlist's procedures (playlist_ops.h) take them
  // from here.
  PlaylistModel(Services& services, PlaylistHost& host, QObject* parent = nullptr);
  ~PlaylistModel() override;

  Services& services() const { return services_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  int count() const { return int(entries_.size()); }
  const QList<PlaylistEntry>& entries() const { return entries_; }
  // Entry i; i must be a row.
  const PlaylistEntry& entry(int i) const { return entries_.at(i); }
  // The line of entry i (as the stored copy keeps it), or "" past either end.
  QString line(int i) const;
  // Path and length text of entry i, "" past either end.
  QString pathAt(int i) const { return i >= 0 && i < count() ? entries_.at(i).path : QString(); }
  QString lengthAt(int i) const { return i >= 0 && i < count() ? entries_.at(i).length : QString(); }
  // The row of the entry with `id`, -1 when it is gone.
  int rowOf(quint64 id) const;

  // Appending gives each entry a new id; the ids of the appended entries are returned.
  quint64 append(PlaylistEntry entry);
  QList<quint64> appendMany(QList<PlaylistEntry> entries);
  // Replaces the whole list (new ids), ending what was pending for the old one.
  void setEntries(QList<PlaylistEntry> entries);
  // Stored lines as entries.
  void setLines(const QStringList& lines);
  // Every entry takes the number of its place (row + 1).
  void renumber();
  void swap(int a, int b);
  void removeAt(int i);
  // Empties the list and ends any add run, read or measuring in progress.
  void clear();
  // Changes whenever the list is emptied or replaced; an add run stops when it changed under it.
  quint64 generation() const { return generation_; }

  // Length texts that came in for entries already listed (row, text). They complete an add and
  // are no change of the list.
  void setLengths(const QList<std::pair<int, QString>>& lengths);

  // A start that only shows the command-line item leaves the stored copy as it was: from
  // keepStoredCopy() until the list next changes, the copy is not written.
  void keepStoredCopy() {
    keptAt_ = changes_;
    keeping_ = true;
  }
  bool storedCopyKept() const { return keeping_ && keptAt_ == changes_; }
  // Grows with every change of the list (not with a length that comes in for a listed entry).
  quint64 changeCount() const { return changes_; }

  // The selected entry, -1 for none. Setting it here runs no click handling.
  int selected() const { return selected_; }
  void setSelected(int i);

  // The window's buttons and move bar, kept with the list so that the commands can be run headless.
  // However the list comes to be empty (a command of its own, the main window's CD command or a
  // recent entry that is gone), Remove, Clear, Save and Next are disabled with it.
  struct Buttons {
    bool next = false, add = true, remove = false, clear = false, save = false, load = true;
  };
  Buttons buttons;
  void enableAfterAdd();
  void disableListButtons();
  bool moveBarEnabled = false;
  int moveBarValue = 0;
  bool moveBarBusy = false;
  QString listFileName;
  // The window's load has filled the list (a window may be shown or not).
  bool loaded = false;
  // A playlist file is being read.
  bool reading = false;
  // The cancel flag of the playlist file being read, shared with the thread that reads; each read
  // has its own. A new load, Clear, the window's close and the program's end cancel the read: its
  // flag is raised and `readCancelled` (the read's own step) runs once, at once.
  std::shared_ptr<std::atomic<bool>> readCancel;
  std::function<void()> readCancelled;
  void cancelRead();

  // The player the playlist asks and tells (another one from now on: `host` outlives the model).
  void setHost(PlaylistHost& host) { host_ = &host; }
  PlaylistHost& host() const { return *host_; }
  // The measure of entry lengths: CD tracks at once on this thread, files on the length pool.
  // Setting a probe ends what the old one was measuring.
  void setProbe(std::shared_ptr<EntryLengthProbe> probe, EntryLengthPool::Options options = {});
  EntryLengthProbe& probe();
  PlaylistLengths& lengths();
  // Ends the measuring and lets the pool go (program end).
  void releaseLengths();
  // Uniform draws from [0, 1) for shuffle.
  std::function<float()> random;
  // Folder of bare names given to the line builder; empty means the process's current folder.
  QString currentFolder;

  // The entry in play, the stored copy's length, whether a selection plays, the entry being
  // moved, the window's rolled-up state and whether the copy was stored in this run.
  int playlistIndex = 0;
  // How many times a playlist file's entries have replaced the list.
  quint64 listsReplaced = 0;
  // Playlist mode: the list plays its entries in turn (the transport's end of a medium goes on).
  bool playlistMode = false;
  // The repeat switch (the main window shows it): the end of a medium plays it, or the list, again.
  bool repeatOn = false;
  bool shuffleOn = false;  // the next entry is drawn at random
  // What plays next: the end of a medium and every command that plays an entry in turn.
  PlayQueue& queue() { return *queue_; }
  int playlistSavedCount = 0;
  bool playOnSelect = false;
  int moveIndex = 0;
  bool playlistRolledUp = false;
  // The playlist window is shown (the main window's playlist buttons latched); the user dragged it
  // away from its docked place below the main window.
  bool playlistShown = false;
  bool playlistDetached = false;
  bool playlistSaved = false;

  // The playlist window while it is loaded (shown or hidden); null while it is closed.
  QPointer<QWidget> window;

  // Tells views to refresh buttons and the move bar.
  void notifyState() { emit stateChanged(); }

 signals:
  void selectionChanged(int index);
  void stateChanged();
  // Lengths measured of those pending, after each batch; {0, 0} once nothing is pending.
  void lengthsProgress(int done, int total);

 private:
  void changed() { ++changes_; rowsDirty_ = true; }
  void endPending();

  Services& services_;
  QList<PlaylistEntry> entries_;
  mutable QHash<quint64, int> rows_;  // id -> row, rebuilt when rows moved
  mutable bool rowsDirty_ = false;
  quint64 lastId_ = 0;
  int selected_ = -1;
  quint64 generation_ = 0;
  quint64 changes_ = 0;  // every change of the list
  quint64 keptAt_ = 0;
  bool keeping_ = false;
  PlaylistHost* host_;
  std::shared_ptr<EntryLengthProbe> probe_;
  std::unique_ptr<PlaylistLengths> lengths_;
  std::unique_ptr<PlayQueue> queue_;
};
