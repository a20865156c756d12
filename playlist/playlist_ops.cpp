#include "playlist/playlist_ops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <filesystem>
#include <system_error>

#include "app/cd_track.h"
#include "app/failure_reason.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "formats/whole_file.h"
#include "playlist/length_pool.h"
#include "playlist/play_queue.h"
#include "playlist/playlist_files.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_load_message.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist_model.h"
#include "windows/common_dialog.h"

namespace {
constexpr int kStoredLimit = 10000;
const QString kSection = QLatin1String(setting::PlaylistCopySection);

QString key(int i) { return playlistKey(i); }

bool isCdTrack(const QString& path) {
  return path.endsWith(QStringLiteral(".CDA"), Qt::CaseInsensitive) || PlaylistLine::isCdText(path);
}

// Track number of a ".cda" name or "CD ..." text; 0 when it holds none.
int cdTrackNumber(const QString& path) {
  return path.endsWith(QStringLiteral(".CDA"), Qt::CaseInsensitive) ? cdaTrackNumber(path)
                                                                     : cdTextTrackNumber(path);
}


void topmost(PlaylistModel& m, bool on) {
  Services& services = m.services();
  if (services.settings().alwaysOnTop) setWindowTopmost(services, m.host().mainWindow(), on);
}

QString folderOf(const QString& file) { return QFileInfo(file).absolutePath(); }
}  // namespace

// ---------------------------------------------------------------- entries

namespace {
QString folderForBareNames(const PlaylistModel& m) {
  return m.currentFolder.isEmpty() ? QDir::currentPath() : m.currentFolder;
}

// Appends entries for `paths` as one add each would, in one go: the file loaded in the player
// takes the main window's length and an audio-CD track is measured here; every other file is
// listed with no length and measured on the length pool, its length filling in when it comes.
// A non-empty `flag` on a list of two or more makes the chosen file the first entry's path, as after
// each single add.
void appendEntries(PlaylistModel& m, const QStringList& paths, const QString& flag) {
  const QString folder = folderForBareNames(m);
  QList<PlaylistEntry> entries;
  entries.reserve(paths.size());
  QList<int> toMeasure;  // indexes into entries
  const QString firstPath = m.count() > 0 ? m.pathAt(0) : QString();
  // The main window's total time is the loaded medium's, and only once its open has measured it:
  // the chosen file may name another entry (the first one, after an add) or one still opening.
  const QString loaded = m.host().currentFile();
  const QString loadedLength = lengthFromClockText(m.host().totalTimeText());
  for (const QString& path : paths) {
    QString length;
    bool later = false;
    if (!path.isEmpty() && path == loaded && !loadedLength.isEmpty()) {
      length = loadedLength;
    } else if (isCdTrack(path)) {
      const int track = cdTrackNumber(path);
      const qint64 ms = track > 0 ? m.probe().cdTrackLengthMs(track) : 0;
      if (ms > 0) length = durationText(ms, true);
    } else {
      later = true;
    }
    if (later) toMeasure << int(entries.size());
    entries << PlaylistLine::entryFor(m.count() + int(entries.size()) + 1, path, length, folder);
    // The entry made chosen by an earlier add of this batch counts for the next ones.
    if (!flag.isEmpty() && m.count() + entries.size() >= 2)
      m.host().setChosenFile(m.count() > 0 ? firstPath : entries.first().path);
  }
  const QList<quint64> ids = m.appendMany(std::move(entries));
  if (ids.isEmpty()) return;
  m.enableAfterAdd();
  QList<quint64> measured;
  measured.reserve(toMeasure.size());
  for (const int k : toMeasure) measured << ids.at(k);
  if (!measured.isEmpty()) m.lengths().measure(measured);
}
}  // namespace

void appendToPlaylist(PlaylistModel& m, const QString& path) {
  appendEntries(m, {path}, QStringLiteral("RESTART"));
}

void addEntries(PlaylistModel& m, const QStringList& paths) {
  if (paths.isEmpty()) return;
  appendEntries(m, paths, QStringLiteral("RESTART"));
}

void appendPlaylistLine(PlaylistModel& m, const QString& xfile, const QString& xtim, const QString& flag) {
  // The number is taken when the entry is appended, so adds that overlap never share one.
  m.append(PlaylistLine::entryFor(m.count() + 1, xfile, xtim, folderForBareNames(m)));
  m.enableAfterAdd();
  if (!flag.isEmpty() && m.count() >= 2) m.host().setChosenFile(m.pathAt(0));
}

void renumberPlaylist(PlaylistModel& m) { m.renumber(); }

// ---------------------------------------------------------------- clicks

bool returnFocus(PlaylistModel& m) { return m.host().keyboardShown() && m.host().focusKeyboardOctave(); }

void selectEntry(PlaylistModel& m, int index) {
  if (index < 0 || index >= m.count()) return;
  m.setSelected(index);
  playlistViewClicked(m);
}

void selectEntryWithoutPlaying(PlaylistModel& m, int index) {
  const bool playOnSelect = m.playOnSelect;
  m.playOnSelect = false;
  selectEntry(m, index);
  m.playOnSelect = playOnSelect;
}

void playlistViewClicked(PlaylistModel& m) {
  const bool wasBusy = m.moveBarBusy;
  m.moveBarBusy = true;
  const int sel = m.selected();
  m.moveIndex = sel;
  m.moveBarValue = std::max(0, sel);
  m.moveBarEnabled = m.count() >= 2;
  m.notifyState();
  if (m.playOnSelect && m.host().currentFile().isEmpty()) {
    m.playOnSelect = false;
    if (sel >= 0 && sel < m.count()) {
      m.playlistIndex = sel;
      playPlaylistEntry(m, OpenRequest::ListInRecent);
    }
    returnFocus(m);
  }
  m.moveBarBusy = wasBusy;
}

void playlistViewDoubleClicked(PlaylistModel& m) {
  const int sel = m.selected();
  if (sel < 0 || sel >= m.count()) return;
  const QString path = m.pathAt(sel);
  if (!PlaylistLine::isCdText(path) && entryFileState(path) != EntryFileState::Regular) {
    showNotFound(m, path);
    return;
  }
  if (m.host().openInProgress()) return;
  m.host().setOpenInProgress(true);
  m.playOnSelect = false;
  m.host().endAutoMode();
  m.playlistIndex = sel;
  playPlaylistEntry(m, OpenRequest::ListInRecent);
}

void playlistScrollBarChanged(PlaylistModel& m, int value) {
  if (m.moveBarBusy) return;
  m.moveBarValue = value;
  if (value < 0 || value >= m.count()) {
    m.notifyState();
    return;
  }
  m.moveBarBusy = true;
  const int from = m.moveIndex;
  m.swap(from, value);
  renumberPlaylist(m);
  m.moveBarBusy = false;
  // The selection's click handling makes v the entry the bar moves next.
  selectEntry(m, value);
}

void fileInfoItemClicked(PlaylistModel& m) {
  const QString path = m.pathAt(m.selected());
  if (path.isEmpty()) return;
  if (!PlaylistLine::isCdText(path) && entryFileState(path) == EntryFileState::Regular) m.host().showFileInfo(path);
  else showNotFound(m, path);
}

void addToFavouritesItemClicked(PlaylistModel& m) {
  const QString path = m.pathAt(m.selected());
  if (!path.isEmpty()) m.host().addFavourite(path);
}

// ---------------------------------------------------------------- playing in turn

void playPlaylistEntry(PlaylistModel& m, OpenRequest request) { m.queue().playInTurn(request); }

void playNextEntry(PlaylistModel& m) { m.queue().playNext(); }

// ---------------------------------------------------------------- stored copy

namespace {
void writeCopy(PlaylistModel& m, bool closing) {
  Services& services = m.services();
  if (m.storedCopyKept()) return;
  const int n = m.count();
  int k = m.playlistSavedCount;
  // The stored copy may be longer than anything this run saved (a command-line start shows its
  // item alone): its surplus lines are blanked too, so that no stale line of it stays reachable
  // after the blank that ends the list.
  int stored = 0;
  while (stored < kStoredLimit && !services.getSetting(kSection, key(stored), QString()).isEmpty()) ++stored;
  if (k < stored - 1) k = stored - 1;
  if (k < n - 1) {
    k = n - 1;
    m.playlistSavedCount = k;
  }
  for (int i = 0; i <= k; ++i) services.saveSetting(kSection, key(i), m.line(i));
  if (closing) services.saveSetting(kSection, key(k + 1), QString());
}
}  // namespace

void storePlaylist(PlaylistModel& m) { writeCopy(m, true); }

namespace {
// Measures the entries whose length is not known yet (a stored copy keeps the lengths it had).
void measureUnknownLengths(PlaylistModel& m) {
  QList<quint64> ids;
  for (const PlaylistEntry& e : m.entries())
    if (e.length.isEmpty()) ids << e.id;
  if (!ids.isEmpty()) m.lengths().measure(ids);
}
}  // namespace

void loadStoredPlaylist(PlaylistModel& m) {
  Services& services = m.services();
  QStringList kept;
  for (int i = 0; i < kStoredLimit; ++i) {
    const QString v = services.getSetting(kSection, key(i), QString());
    if (v.isEmpty()) break;
    kept << v;
  }
  m.setLines(kept);
  measureUnknownLengths(m);
  if (m.count() > 0) {
    m.enableAfterAdd();
    m.playlistSavedCount = m.count();
    selectEntry(m, m.playlistIndex);
  }
}

namespace {
// The lines a load would restore from the stored copy.
QStringList storedLines(PlaylistModel& m) {
  Services& services = m.services();
  QStringList kept;
  if (m.host().autoMode() && !m.playlistSaved) return kept;
  for (int i = 0; i < kStoredLimit; ++i) {
    const QString v = services.getSetting(kSection, key(i), QString());
    if (v.isEmpty()) break;
    kept << v;
  }
  return kept;
}
}  // namespace

int countPlaylistLines(PlaylistModel& m) {
  return m.loaded ? m.count() : int(storedLines(m).size());
}

void storePlaylistAtEnd(PlaylistModel& m) {
  if (!m.loaded) {
    // A closed playlist is rebuilt from its copy for this, without its window and without selecting
    // (nothing may start playing while the program ends).
    m.setLines(storedLines(m));
    m.loaded = true;
    if (m.count() > 0) m.playlistSavedCount = m.count();
  }
  if (m.count() > 0) writeCopy(m, false);
}

void playlistLoad(PlaylistModel& m) {
  m.loaded = true;
  m.disableListButtons();
  m.moveBarEnabled = false;
  if (!m.host().autoMode() || m.playlistSaved) loadStoredPlaylist(m);
  m.playOnSelect = true;
  m.notifyState();
}

void playlistUnload(PlaylistModel& m) {
  if (m.loaded && m.count() > 0) {
    storePlaylist(m);
    m.playlistSaved = true;
  }
  m.playlistShown = false;
  m.playOnSelect = false;
  m.clear();
  m.loaded = false;
  m.moveBarEnabled = false;
  m.disableListButtons();
}

void ensurePlaylistLoaded(PlaylistModel& m) {
  if (!m.loaded) playlistLoad(m);
}

// ---------------------------------------------------------------- files

namespace {
// `then(loaded)` once the event loop runs again, unless the model is gone by then.
void goOn(PlaylistModel& m, const std::function<void(PlaylistLoadEnd)>& then, PlaylistLoadEnd end) {
  if (then) QMetaObject::invokeMethod(&m, [then, end] { then(end); }, Qt::QueuedConnection);
}

// The read file's entries into the list, as the load asked.
PlaylistLoadEnd addReadEntries(PlaylistModel& m, const QString& listfile, const QString& flag,
                               const PlaylistReadResult& read) {
  if (read.status == PlaylistReadStatus::Cancelled) return PlaylistLoadEnd::Cancelled;
  if (!read) {
    showPlaylistLoadFailure(m.services(), listfile, read, m.host().mainWindow());
    return PlaylistLoadEnd::NotLoaded;
  }
  if (flag.isEmpty()) {
    m.clear();
    ++m.listsReplaced;
  }
  appendEntries(m, read.entries, QStringLiteral("RESTART"));
  m.host().endAutoMode();
  if (m.count() > 0) {
    m.playlistIndex = 0;
    m.playOnSelect = true;
    selectEntry(m, 0);
  }
  return PlaylistLoadEnd::Loaded;
}
}  // namespace

void loadPlaylist(PlaylistModel& m, const QString& listfile, const QString& flag,
                  std::function<void(PlaylistLoadEnd)> then) {
  if (!isPlaylistReaderName(listfile)) return goOn(m, then, PlaylistLoadEnd::NotLoaded);
  ensurePlaylistLoaded(m);
  // A new load ends the read of the one before.
  m.cancelRead();
  // The file is read on a thread of its own (a slow disk holds up nothing, and the program's end
  // never waits for it); its completion, delivered to this thread, goes on with the load. The
  // watcher is the model's: once the model is gone, nothing of the read reaches anything.
  const auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto promise = std::make_shared<QPromise<PlaylistReadResult>>();
  auto* watcher = new QFutureWatcher<PlaylistReadResult>(&m);
  QObject::connect(watcher, &QFutureWatcherBase::finished, &m, [&m, watcher, cancel, listfile, flag, then] {
    watcher->deleteLater();
    // Only the read under way goes on: one cancelled has already gone on as not loaded.
    if (m.readCancel != cancel) return;
    m.readCancel.reset();
    m.readCancelled = nullptr;
    m.reading = false;
    const PlaylistReadResult read = watcher->future().resultCount() > 0 ? watcher->result() : PlaylistReadResult{};
    const PlaylistLoadEnd end = addReadEntries(m, listfile, flag, read);
    if (then) then(end);
  });
  m.readCancel = cancel;
  m.reading = true;
  m.readCancelled = [&m, watcher, then] {
    watcher->disconnect(&m);
    watcher->deleteLater();
    goOn(m, then, PlaylistLoadEnd::Cancelled);
  };
  watcher->setFuture(promise->future());
  promise->start();
  std::thread([promise, listfile, cancel] {
    promise->addResult(readPlaylistFile(listfile, cancel.get()));
    promise->finish();
  }).detach();
}

bool savePlaylist(PlaylistModel& m, const QString& listfile, WriteFailure* failure) {
  const QString target = playlistSaveName(listfile);
  const QByteArray bytes = writePlaylist(playlistKindOf(target), m.entries(),
                                          playlistListName(listfile));
  return writeWholeFile(target, bytes, nullptr, failure);
}

void choosePlaylistFile(PlaylistModel& m, bool save, QWidget* parent) {
  Services& services = m.services();
  const QString remembered = services.settings().folder(setting::ListFolder);
  if (!remembered.isEmpty() && !QFileInfo::exists(remembered))
    services.settings().setFolderForRun(setting::ListFolder, QString());
  CommonDialog cd(services);
  cd.setParent(parent);
  // Saving asks in a save box of its own title (its Save button accepts a new name).
  cd.title = QStringLiteral(" ") +
             (save ? services.msg(kMsgSavePlaylistTitle.number, kMsgSavePlaylistTitle.english)
                   : services.msg(31, "Open Playlist File"));
  cd.filter = QStringLiteral("PlayList Files (*.PLL;*.PLS;*.M3U;*.ASX;*.WPL)|*.PLL;*.PLS;*.M3U;*.ASX;*.WPL");
  cd.filterIndex = 1;
  cd.mode = save ? FileDialogMode::AnyFile : FileDialogMode::ExistingFile;
  const QString listFolder = services.settings().folder(setting::ListFolder);
  cd.initDir = QFileInfo(listFolder).isDir() ? listFolder : QString();
  const bool chosen = save ? cd.showSave() : cd.showOpen();
  m.listFileName = chosen ? cd.chosenFile().trimmed() : QString();
  if (!m.listFileName.isEmpty()) {
    services.settings().rememberFolder(setting::ListFolder, folderOf(m.listFileName));
  }
}

// ---------------------------------------------------------------- commands

namespace {
// Adds `paths` in their order from `next` on: a playlist file's entries once it is read, then the
// rest. A cancelled read ends the adding (the load or Clear that cancelled it stands); `done` runs
// at the end either way, unless the model is gone.
void addInTurn(PlaylistModel& m, const QStringList& paths, qsizetype next, PlaylistEntryPoint point,
               const std::function<void()>& done) {
  for (; next < paths.size(); ++next) {
    const QString& path = paths[next];
    if (!isPlaylistFile(path, point)) {
      appendToPlaylist(m, path);
      continue;
    }
    loadPlaylist(m, path, QStringLiteral("ADD"), [&m, paths, next, point, done](PlaylistLoadEnd end) {
      if (end == PlaylistLoadEnd::Cancelled) {
        if (done) done();
        return;
      }
      renumberPlaylist(m);
      addInTurn(m, paths, next + 1, point, done);
    });
    return;
  }
  if (done) done();
}
}  // namespace

void addButtonClicked(PlaylistModel& m, QWidget* parent) {
  Services& services = m.services();
  ensurePlaylistLoaded(m);
  m.buttons.add = false;
  m.notifyState();
  topmost(m, false);
  const QString remembered = services.settings().folder(setting::ListFolder);
  if (!remembered.isEmpty() && !QFileInfo(remembered).isDir())
    services.settings().setFolderForRun(setting::ListFolder, QString());
  CommonDialog cd(services);
  cd.setParent(parent);
  cd.title = QStringLiteral(" ") + services.msg(32, "Add File to Playlist");
  cd.filterIndex = 1;
  cd.mode = FileDialogMode::ExistingFiles;
  cd.initDir = services.settings().folder(setting::ListFolder);
  cd.filter = QStringLiteral(
      "All Supported Files (*.MID;*.MP3;*.WAV;*.CDA;*.WMA;*.ASF;*.ASX;*.PLL;*.PLS;*.M3U)|"
      "*.MID;*.MP3;*.WAV;*.CDA;*.WMA;*.ASF;*.ASX;*.PLL;*.PLS;*.M3U|"
      "MIDI Files (*.MID)|*.MID|"
      "Mpeg - MP3 (*.MP3)|*.MP3|"
      "WindowsMedia Audio (*.WMA;*.ASF;*.ASX)|*.WMA;*.ASF;*.ASX|"
      "Audio Files (*.WAV)|*.WAV|"
      "CD Audio (*.CDA)|*.CDA|"
      "PlayList Files (*.PLL;*.PLS;*.M3U)|*.PLL;*.PLS;*.M3U|"
      "All Files (*.*)|*.*");
  // The chosen paths in the dialog's order; no limit on how many or how long.
  const QStringList chosen = cd.showOpen() ? cd.chosenFiles() : QStringList();
  if (!chosen.isEmpty() && !chosen.first().trimmed().isEmpty()) {
    // Remember the chosen files' own folder (several files do not make it the folder above).
    services.settings().rememberFolder(setting::ListFolder, folderOf(chosen.first()));
  }
  QStringList paths;
  for (const QString& c : chosen) {
    QString path = c.trimmed();
    if (path.isEmpty()) break;
    if (path.right(4).toUpper() == QStringLiteral(".CDA")) {
      if (const int n = cdaTrackNumber(path)) path = cdTrackTitle(n);
    }
    paths << path;
  }
  // The Add button comes back once every chosen file is in (a playlist file's entries once read).
  addInTurn(m, paths, 0, PlaylistEntryPoint::AddDialog, [&m] {
    m.buttons.add = true;
    if (m.count() > 0) m.buttons.next = true;
    m.notifyState();
    topmost(m, true);
    returnFocus(m);
  });
}

void clearAllButtonClicked(PlaylistModel& m) {
  Services& services = m.services();
  const MsgBoxRequest r = MsgBoxRequest::okOrCancel(services.msg(1029, "Clear Entire Playlist ?"));
  if (services.messageBoxes().show(r, m.host().mainWindow()) != MsgResult::Ok) return;
  m.playlistMode = false;
  for (int i = 0; i < m.count(); ++i) services.saveSetting(kSection, key(i), QString());
  m.clear();
  m.moveBarEnabled = false;
  m.disableListButtons();
  returnFocus(m);
}

void removeButtonClicked(PlaylistModel& m) {
  m.playlistMode = true;
  m.moveBarEnabled = false;
  int kept = 0;
  const int sel = m.selected();
  if (sel >= 0 && sel < m.count()) {
    if (m.pathAt(sel) == m.host().currentFile()) kept = sel;
    m.removeAt(sel);
  }
  renumberPlaylist(m);
  if (m.count() > 0) {
    selectEntry(m, kept < m.count() ? kept : 0);
  } else {
    m.disableListButtons();
    m.playlistMode = false;
  }
  m.notifyState();
  returnFocus(m);
}

void removeSelectedEntry(PlaylistModel& m) {
  if (m.selected() >= 0) m.removeAt(m.selected());
}

void loadButtonClicked(PlaylistModel& m, QWidget* parent) {
  topmost(m, false);
  choosePlaylistFile(m, false, parent);
  topmost(m, true);
  if (!m.listFileName.isEmpty()) loadPlaylist(m, m.listFileName, QString());
}

void saveButtonClicked(PlaylistModel& m, QWidget* parent) {
  Services& services = m.services();
  topmost(m, false);
  choosePlaylistFile(m, true, parent);
  topmost(m, true);
  if (m.listFileName.isEmpty()) return;
  // The name that will be written is the one asked about.
  const QString target = playlistSaveName(m.listFileName);
  if (QFileInfo::exists(target)) {
    const MsgBoxRequest r = MsgBoxRequest::okOrCancel(QStringLiteral("File ") + target + services.crLf + services.crLf +
                                                      services.msg(1020, " already exists ... Replace ?"));
    if (services.messageBoxes().show(r, parent) != MsgResult::Ok) return;
  }
  WriteFailure failure;
  if (!savePlaylist(m, m.listFileName, &failure)) {
    // The dialog has closed: without a word the user would believe the list saved.
    const QString br = services.crLf + services.crLf;
    const QString why = writeFailureReason([&services](int n, const QString& english) { return services.msg(n, english); },
                                           failure, target, services.crLf);
    services.messageBoxes().show(MsgBoxRequest::error(services.msg(22051, QStringLiteral("ERROR saving file")) + br +
                                                      target + (why.isEmpty() ? QString() : br + why)),
                                 parent);
  }
  services.settings().rememberFolder(setting::ListFolder, folderOf(target));
}

void nextButtonClicked(PlaylistModel& m) {
  m.buttons.next = false;
  m.notifyState();
  playNextEntry(m);
  if (m.count() > 0) m.buttons.next = true;
  m.notifyState();
}

void dropFilesOnPlaylist(PlaylistModel& m, const QStringList& paths) {
  ensurePlaylistLoaded(m);
  QStringList files;
  for (const QString& p : paths)
    if (entryFileState(p) == EntryFileState::Regular) files << p;
  addInTurn(m, files, 0, PlaylistEntryPoint::PlaylistDrop, {});
}

// ---------------------------------------------------------------- switches

void repeatButtonClicked(PlaylistModel& m) {
  PlaylistHost& h = m.host();
  h.enableRepeatShuffle(false);
  m.repeatOn = !m.repeatOn;
  h.showRepeat(m.repeatOn);
  h.enableRepeatShuffle(true);
  returnFocus(m);
}

void shuffleButtonClicked(PlaylistModel& m) {
  PlaylistHost& h = m.host();
  if (m.shuffleOn) {
    m.shuffleOn = false;
    h.showShuffle(false);
  } else {
    m.shuffleOn = true;
    m.playlistMode = true;
    h.showShuffle(true);
    m.repeatOn = true;
    h.showRepeat(true);
  }
  returnFocus(m);
}

// ---------------------------------------------------------------- start-up and opening

bool startupPlaylistArgument(PlaylistModel& m, const QString& item) {
  if (!isPlaylistFile(item, PlaylistEntryPoint::CommandLine)) return false;
  loadPlaylist(m, item, QString(), [&m](PlaylistLoadEnd end) {
    if (end == PlaylistLoadEnd::Cancelled) return;
    m.playlistMode = true;
    if (!m.repeatOn) repeatButtonClicked(m);
  });
  return true;
}

void openChosenPlaylist(PlaylistModel& m, const QString& path) {
  Services& services = m.services();
  services.settings().set(setting::ListFolder, folderOf(path));
  loadPlaylist(m, path, QString(), [&m](PlaylistLoadEnd end) {
    if (end == PlaylistLoadEnd::Loaded) playlistViewDoubleClicked(m);
  });
}

void makeSingleEntryPlaylist(PlaylistModel& m, const QString& entry) {
  ensurePlaylistLoaded(m);
  m.playlistMode = false;
  m.clear();
  appendToPlaylist(m, entry);
}

void showNotFound(PlaylistModel& m, const QString& path) {
  Services& services = m.services();
  const MsgBoxRequest r = MsgBoxRequest::error(QStringLiteral("FILE :") + services.crLf + services.crLf + path +
                                               services.crLf + services.crLf + services.msg(1022, "Not Found !"));
  services.messageBoxes().show(r, m.host().mainWindow());
}
