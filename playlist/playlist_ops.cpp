#include "playlist/playlist_ops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <filesystem>
#include <system_error>

#include "app/common_dialog.h"
#include "app/shared_procs.h"
#include "app/cd_track.h"
#include "app/techmod2.h"
#include "playlist/playlist_files.h"
#include "playlist/playlist_load_message.h"
#include "playlist/playlist_messages.h"
#include "playlist/length_pool.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_model.h"
#include "platform/whole_file.h"

namespace {
constexpr int kStoredLimit = 10000;
const QString kSection = QStringLiteral("PLAYLIST");

QString key(int i) { return QStringLiteral("PLAY") + QString::number(i); }

bool isCdTrack(const QString& path) {
  return path.endsWith(QStringLiteral(".CDA"), Qt::CaseInsensitive) || PlaylistLine::isCdText(path);
}

// Track number of a ".cda" name or "CD ..." text; 0 when it holds none.
int cdTrackNumber(const QString& path) {
  return path.endsWith(QStringLiteral(".CDA"), Qt::CaseInsensitive) ? Cda_Track_Number(path)
                                                                     : Cd_Text_Track_Number(path);
}

void notFound(PlaylistModel& m, const QString& path) {
  Techmod2& tm = m.services();
  MsgBoxRequest r;
  r.text = QStringLiteral("FILE :") + tm.CrLf + tm.CrLf + path + tm.CrLf + tm.CrLf + tm.Msg(1022, "Not Found !");
  r.title = QStringLiteral("Quavermoor");
  r.buttons = MsgButtons::Ok;
  r.icon = MsgIcon::Critical;
  tm.messageBoxes->show(r, m.host().mainWindow());
}

void topmost(PlaylistModel& m, bool on) {
  Techmod2& tm = m.services();
  if (tm.config.AlwaysOnTop) Set_Topmost(tm, m.host().mainWindow(), on);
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
  for (const QString& path : paths) {
    QString length;
    bool later = false;
    if (!path.isEmpty() && path == m.host().chosenFile()) {
      length = LengthFromClockText(m.host().totalTimeText());
    } else if (isCdTrack(path)) {
      const int track = cdTrackNumber(path);
      const qint64 ms = track > 0 ? m.probe().cdTrackLengthMs(track) : 0;
      if (ms > 0) length = DurationText(ms, true);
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

void Aggiungi_Lista(PlaylistModel& m, const QString& path) {
  appendEntries(m, {path}, QStringLiteral("RESTART"));
  m.host().yield();
}

void Add_Entries(PlaylistModel& m, const QStringList& paths) {
  if (paths.isEmpty()) return;
  appendEntries(m, paths, QStringLiteral("RESTART"));
  m.host().yield();
}

void Aggiungi_Playlist(PlaylistModel& m, const QString& xfile, const QString& xtim, const QString& flag) {
  // The number is taken when the entry is appended, so adds that overlap never share one.
  m.append(PlaylistLine::entryFor(m.count() + 1, xfile, xtim, folderForBareNames(m)));
  m.enableAfterAdd();
  if (!flag.isEmpty() && m.count() >= 2) m.host().setChosenFile(m.pathAt(0));
}

void Riordina_Lista(PlaylistModel& m) { m.renumber(); }

// ---------------------------------------------------------------- clicks

bool Return_Focus(PlaylistModel& m) { return m.host().keyboardShown() && m.host().focusKeyboardOctave(); }

void Select_Entry(PlaylistModel& m, int index) {
  if (index < 0 || index >= m.count()) return;
  m.setSelected(index);
  ListPlay_Click(m);
}

void Select_Entry_Without_Playing(PlaylistModel& m, int index) {
  const bool playOnSelect = m.PlayOnSelect;
  m.PlayOnSelect = false;
  Select_Entry(m, index);
  m.PlayOnSelect = playOnSelect;
}

void ListPlay_Click(PlaylistModel& m) {
  const bool wasBusy = m.moveBarBusy;
  m.moveBarBusy = true;
  const int sel = m.selected();
  m.MoveIndex = sel;
  m.moveBarValue = std::max(0, sel);
  m.moveBarEnabled = m.count() >= 2;
  m.notifyState();
  if (m.PlayOnSelect && m.host().currentFile().isEmpty()) {
    m.PlayOnSelect = false;
    if (sel >= 0 && sel < m.count()) {
      m.PlaylistIndex = sel;
      Play_Lista(m, QString());
      m.host().yield();
    }
    Return_Focus(m);
  }
  m.moveBarBusy = wasBusy;
}

void ListPlay_DblClick(PlaylistModel& m) {
  const int sel = m.selected();
  if (sel < 0 || sel >= m.count()) return;
  const QString path = m.pathAt(sel);
  if (!PlaylistLine::isCdText(path) && Entry_File_State(path) != EntryFileState::Regular) {
    notFound(m, path);
    return;
  }
  if (m.host().openInProgress()) return;
  m.host().setOpenInProgress(true);
  m.PlayOnSelect = false;
  m.host().endAutoMode();
  m.PlaylistIndex = sel;
  Play_Lista(m, QString());
}

void VScroll1_Change(PlaylistModel& m, int value) {
  if (m.moveBarBusy) return;
  m.moveBarValue = value;
  if (value < 0 || value >= m.count()) {
    m.notifyState();
    return;
  }
  m.moveBarBusy = true;
  const int from = m.MoveIndex;
  m.swap(from, value);
  Riordina_Lista(m);
  m.moveBarBusy = false;
  // The selection's click handling makes v the entry the bar moves next.
  Select_Entry(m, value);
}

void QMInfo_Click(PlaylistModel& m) {
  const QString path = m.pathAt(m.selected());
  if (path.isEmpty()) return;
  if (!PlaylistLine::isCdText(path) && Entry_File_State(path) == EntryFileState::Regular) m.host().showFileInfo(path);
  else notFound(m, path);
}

void QMFav_Click(PlaylistModel& m) {
  const QString path = m.pathAt(m.selected());
  if (!path.isEmpty()) m.host().addFavourite(path);
}

// ---------------------------------------------------------------- playing in turn

void Play_Lista(PlaylistModel& m, const QString& flag) {
  Ensure_Playlist_Loaded(m);
  // The selection below must not play the entry a second time through play-on-select.
  m.PlayOnSelect = false;
  m.PlaylistMode = true;
  if (m.count() > 1 && !m.host().repeatOn()) cmdRepeat_Click(m);
  if (m.PlaylistIndex < 0) m.PlaylistIndex = 0;
  for (;;) {
    if (m.PlaylistIndex >= m.count()) {
      m.PlaylistMode = false;
      // Nothing was opened, so nothing else will clear the flag.
      m.host().setOpenInProgress(false);
      return;
    }
    const QString path = m.pathAt(m.PlaylistIndex);
    if (path.isEmpty()) {
      ++m.PlaylistIndex;
      continue;
    }
    if (!PlaylistLine::isCdText(path)) {
      const EntryFileState st = Entry_File_State(path);
      if (st == EntryFileState::Missing) {
        ++m.PlaylistIndex;
        continue;
      }
      if (st == EntryFileState::Unreadable) {
        m.host().setOpenInProgress(false);
        notFound(m, path);
        return;
      }
    }
    const quint64 gen = m.generation();
    const int index = m.PlaylistIndex;
    Select_Entry(m, index);
    m.host().yield();
    // The list may have been emptied or replaced while events ran.
    if (m.generation() != gen || m.pathAt(index) != path) {
      m.host().setOpenInProgress(false);
      return;
    }
    m.host().setChosenFile(path);
    m.host().openMediaFile(path, flag);
    return;
  }
}

void Play_Next(PlaylistModel& m) {
  Ensure_Playlist_Loaded(m);
  const int n = m.count();
  if (n == 0) return;
  if (n == 1) {
    m.PlaylistIndex = 0;
  } else {
    if (m.ShuffleOn && n > 2) {
      int r = int(std::floor(float(n) * m.random()));
      r = std::clamp(r, 0, n - 1);
      if (r != m.PlaylistIndex) m.PlaylistIndex = r;
      else ++m.PlaylistIndex;
    } else {
      ++m.PlaylistIndex;
    }
    if (m.PlaylistIndex > n - 1 || m.PlaylistIndex < 0) m.PlaylistIndex = 0;
  }
  Play_Lista(m, QStringLiteral("PLAY"));
}

// ---------------------------------------------------------------- stored copy

namespace {
void writeCopy(PlaylistModel& m, bool closing) {
  Techmod2& tm = m.services();
  if (m.storedCopyKept()) return;
  const int n = m.count();
  int k = m.PlaylistSavedCount;
  // The stored copy may be longer than anything this run saved (a command-line start shows its
  // item alone): its surplus lines are blanked too, so that no stale line of it stays reachable
  // after the blank that ends the list.
  int stored = 0;
  while (stored < kStoredLimit && !tm.GetSetting(kSection, key(stored), QString()).isEmpty()) ++stored;
  if (k < stored - 1) k = stored - 1;
  if (k < n - 1) {
    k = n - 1;
    m.PlaylistSavedCount = k;
  }
  for (int i = 0; i <= k; ++i) tm.SaveSetting(kSection, key(i), m.line(i));
  if (closing) tm.SaveSetting(kSection, key(k + 1), QString());
}
}  // namespace

void Salva_Playlist(PlaylistModel& m) { writeCopy(m, true); }

namespace {
// Measures the entries whose length is not known yet (a stored copy keeps the lengths it had).
void measureUnknownLengths(PlaylistModel& m) {
  QList<quint64> ids;
  for (const PlaylistEntry& e : m.entries())
    if (e.length.isEmpty()) ids << e.id;
  if (!ids.isEmpty()) m.lengths().measure(ids);
}
}  // namespace

void Carica_Playlist(PlaylistModel& m) {
  Techmod2& tm = m.services();
  QStringList kept;
  for (int i = 0; i < kStoredLimit; ++i) {
    const QString v = tm.GetSetting(kSection, key(i), QString());
    if (v.isEmpty()) break;
    kept << v;
  }
  m.setLines(kept);
  measureUnknownLengths(m);
  m.host().yield();
  if (m.count() > 0) {
    m.enableAfterAdd();
    m.PlaylistSavedCount = m.count();
    Select_Entry(m, m.PlaylistIndex);
  }
}

namespace {
// The lines a load would restore from the stored copy.
QStringList storedLines(PlaylistModel& m) {
  Techmod2& tm = m.services();
  QStringList kept;
  if (m.host().autoMode() && !m.PlaylistSaved) return kept;
  for (int i = 0; i < kStoredLimit; ++i) {
    const QString v = tm.GetSetting(kSection, key(i), QString());
    if (v.isEmpty()) break;
    kept << v;
  }
  return kept;
}
}  // namespace

int Playlist_Line_Count(PlaylistModel& m) {
  return m.loaded ? m.count() : int(storedLines(m).size());
}

void Save_Playlist_Registry(PlaylistModel& m) {
  if (!m.loaded) {
    // A closed playlist is rebuilt from its copy for this, without its window and without selecting
    // (nothing may start playing while the program ends).
    m.setLines(storedLines(m));
    m.loaded = true;
    if (m.count() > 0) m.PlaylistSavedCount = m.count();
  }
  if (m.count() > 0) writeCopy(m, false);
}

void Playlist_Load(PlaylistModel& m) {
  m.loaded = true;
  m.disableListButtons();
  m.moveBarEnabled = false;
  if (!m.host().autoMode() || m.PlaylistSaved) Carica_Playlist(m);
  m.host().yield();
  m.PlayOnSelect = true;
  m.notifyState();
}

void Playlist_Unload(PlaylistModel& m) {
  if (m.loaded && m.count() > 0) {
    Salva_Playlist(m);
    m.PlaylistSaved = true;
  }
  m.PlaylistShown = false;
  m.PlayOnSelect = false;
  m.clear();
  m.loaded = false;
  m.moveBarEnabled = false;
  m.disableListButtons();
}

void Ensure_Playlist_Loaded(PlaylistModel& m) {
  if (!m.loaded) Playlist_Load(m);
}

// ---------------------------------------------------------------- files

namespace {
// Reads a playlist file on a thread of its own while the event loop runs, so that the window
// stays usable and a close, Clear or another load can cancel the read. Null when the read was
// cancelled.
std::optional<PlaylistReadResult> readWhileYielding(PlaylistHost& host, const QString& file,
                                                    const std::shared_ptr<std::atomic<bool>>& cancel) {
  struct Read {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    PlaylistReadResult result;
  };
  auto read = std::make_shared<Read>();
  std::thread([read, file, cancel] {
    PlaylistReadResult r = Read_Playlist_File(file, cancel.get());
    std::lock_guard lock(read->m);
    read->result = std::move(r);
    read->done = true;
    read->cv.notify_all();
  }).detach();
  for (;;) {
    host.yield();
    if (cancel->load()) return std::nullopt;
    std::unique_lock lock(read->m);
    if (read->cv.wait_for(lock, std::chrono::milliseconds(5), [&] { return read->done; })) {
      if (cancel->load() || read->result.status == PlaylistReadStatus::Cancelled) return std::nullopt;
      return std::move(read->result);
    }
  }
}
}  // namespace

bool Carica_Lista(PlaylistModel& m, const QString& listfile, const QString& flag) {
  Techmod2& tm = m.services();
  if (!Is_Playlist_Reader_Name(listfile)) return false;
  Ensure_Playlist_Loaded(m);
  // A new load ends the read of the one before.
  m.cancelRead();
  const auto cancel = std::make_shared<std::atomic<bool>>(false);
  m.readCancel = cancel;
  const bool wasReading = m.reading;
  m.reading = true;
  const std::optional<PlaylistReadResult> read = readWhileYielding(m.host(), listfile, cancel);
  m.reading = wasReading;
  if (m.readCancel == cancel) m.readCancel.reset();
  if (!read) return false;
  if (!*read) {
    Show_Playlist_Load_Failure(tm, listfile, *read, m.host().mainWindow());
    return false;
  }
  if (flag.isEmpty()) m.clear();
  appendEntries(m, read->entries, QStringLiteral("RESTART"));
  m.host().yield();
  m.host().endAutoMode();
  if (m.count() > 0) {
    m.PlaylistIndex = 0;
    m.PlayOnSelect = true;
    Select_Entry(m, 0);
  }
  return true;
}

bool Salva_Lista(PlaylistModel& m, const QString& listfile) {
  const QString target = Playlist_Save_Name(listfile);
  const QByteArray bytes = Write_Playlist(Playlist_Kind_Of(target), m.entries(),
                                          Playlist_List_Name(listfile));
  return Write_Whole_File(target, bytes);
}

void Finestra_Lista(PlaylistModel& m, bool save, QWidget* parent) {
  Techmod2& tm = m.services();
  if (!tm.ListFolder.isEmpty() && !QFileInfo::exists(tm.ListFolder)) tm.ListFolder.clear();
  clsCommonDialog cd(tm);
  cd.setParent(parent);
  cd.CancelError = true;
  // Saving asks in a save box of its own title (its Save button accepts a new name).
  cd.setDialogTitle(QStringLiteral(" ") + (save ? tm.Msg(kMsgSavePlaylistTitle.number, kMsgSavePlaylistTitle.english)
                                                : tm.Msg(31, "Open Playlist File")));
  cd.Filter = QStringLiteral("PlayList Files (*.PLL;*.PLS;*.M3U;*.ASX;*.WPL)|*.PLL;*.PLS;*.M3U;*.ASX;*.WPL");
  cd.FilterIndex = 1;
  cd.Flags = save ? 0x80004 : 0x81004;
  cd.InitDir = QFileInfo(tm.ListFolder).isDir() ? tm.ListFolder : QString();
  const bool chosen = save ? cd.ShowSave() : cd.ShowOpen();
  m.ListFileName = chosen ? Strip_Null(cd.FileName).trimmed() : QString();
  if (!m.ListFileName.isEmpty()) {
    tm.ListFolder = folderOf(m.ListFileName);
    tm.SaveSetting(QStringLiteral("UserDef"), QStringLiteral("ListPath"), tm.ListFolder);
  }
}

// ---------------------------------------------------------------- commands

void cmdAdd_Click(PlaylistModel& m, QWidget* parent) {
  Techmod2& tm = m.services();
  Ensure_Playlist_Loaded(m);
  m.buttons.add = false;
  m.notifyState();
  topmost(m, false);
  if (!tm.ListFolder.isEmpty() && !QFileInfo(tm.ListFolder).isDir()) tm.ListFolder.clear();
  clsCommonDialog cd(tm);
  cd.setParent(parent);
  cd.CancelError = true;
  cd.setDialogTitle(QStringLiteral(" ") + tm.Msg(32, "Add File to Playlist"));
  cd.FilterIndex = 1;
  cd.Flags = 0x81204;
  cd.MaxFileSize = 10000;
  cd.InitDir = tm.ListFolder;
  cd.Filter = QStringLiteral(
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
  const QStringList chosen = cd.ShowOpen() ? cd.ChosenFiles() : QStringList();
  if (!chosen.isEmpty() && !chosen.first().trimmed().isEmpty()) {
    // Remember the chosen files' own folder (several files do not make it the folder above).
    tm.ListFolder = folderOf(chosen.first());
    tm.SaveSetting(QStringLiteral("UserDef"), QStringLiteral("ListPath"), tm.ListFolder);
    for (const QString& c : chosen) {
      QString path = c.trimmed();
      if (path.isEmpty()) break;
      if (path.right(4).toUpper() == QStringLiteral(".CDA")) {
        if (const int n = Cda_Track_Number(path)) path = Cd_Track_Title(n);
      }
      if (Is_Playlist_File(path, PlaylistEntryPoint::AddDialog)) {
        Carica_Lista(m, path, QStringLiteral("ADD"));
        Riordina_Lista(m);
      } else {
        Aggiungi_Lista(m, path);
      }
    }
  }
  m.buttons.add = true;
  if (m.count() > 0) m.buttons.next = true;
  m.notifyState();
  topmost(m, true);
  Return_Focus(m);
}

void cmdAll_Click(PlaylistModel& m) {
  Techmod2& tm = m.services();
  MsgBoxRequest r;
  r.text = tm.Msg(1029, "Clear Entire Playlist ?");
  r.title = QStringLiteral("Quavermoor");
  r.buttons = MsgButtons::OkCancel;
  r.icon = MsgIcon::Question;
  if (tm.messageBoxes->show(r, m.host().mainWindow()) != MsgResult::Ok) return;
  m.PlaylistMode = false;
  for (int i = 0; i < m.count(); ++i) tm.SaveSetting(kSection, key(i), QString());
  m.clear();
  m.moveBarEnabled = false;
  m.disableListButtons();
  m.host().yield();
  Return_Focus(m);
}

void cmdRemove_Click(PlaylistModel& m) {
  m.PlaylistMode = true;
  m.moveBarEnabled = false;
  int kept = 0;
  const int sel = m.selected();
  if (sel >= 0 && sel < m.count()) {
    if (m.pathAt(sel) == m.host().currentFile()) kept = sel;
    m.removeAt(sel);
  }
  Riordina_Lista(m);
  if (m.count() > 0) {
    Select_Entry(m, kept < m.count() ? kept : 0);
    m.host().yield();
  } else {
    m.disableListButtons();
    m.PlaylistMode = false;
  }
  m.notifyState();
  Return_Focus(m);
}

void Remove_Selected_Entry(PlaylistModel& m) {
  if (m.selected() >= 0) m.removeAt(m.selected());
}

void cmdLoad_Click(PlaylistModel& m, QWidget* parent) {
  topmost(m, false);
  Finestra_Lista(m, false, parent);
  m.host().yield();
  topmost(m, true);
  if (!m.ListFileName.isEmpty()) {
    Carica_Lista(m, m.ListFileName, QString());
    m.host().yield();
  }
}

void cmdSave_Click(PlaylistModel& m, QWidget* parent) {
  Techmod2& tm = m.services();
  topmost(m, false);
  Finestra_Lista(m, true, parent);
  m.host().yield();
  topmost(m, true);
  if (m.ListFileName.isEmpty()) return;
  // The name that will be written is the one asked about.
  const QString target = Playlist_Save_Name(m.ListFileName);
  if (QFileInfo::exists(target)) {
    MsgBoxRequest r;
    r.text = QStringLiteral("File ") + target + tm.CrLf + tm.CrLf + tm.Msg(1020, " already exists ... Replace ?");
    r.title = QStringLiteral("Quavermoor");
    r.buttons = MsgButtons::OkCancel;
    r.icon = MsgIcon::Question;
    if (tm.messageBoxes->show(r, parent) != MsgResult::Ok) return;
  }
  Salva_Lista(m, m.ListFileName);
  tm.ListFolder = folderOf(target);
  tm.SaveSetting(QStringLiteral("UserDef"), QStringLiteral("ListPath"), tm.ListFolder);
}

void cmdNext_Click(PlaylistModel& m) {
  m.buttons.next = false;
  m.notifyState();
  Play_Next(m);
  if (m.count() > 0) m.buttons.next = true;
  m.notifyState();
}

void Dragga_In_Lista(PlaylistModel& m, const QStringList& paths) {
  Ensure_Playlist_Loaded(m);
  for (const QString& p : paths) {
    if (Entry_File_State(p) != EntryFileState::Regular) continue;
    if (Is_Playlist_File(p, PlaylistEntryPoint::PlaylistDrop)) {
      Carica_Lista(m, p, QStringLiteral("ADD"));
      m.host().yield();
      Riordina_Lista(m);
    } else {
      Aggiungi_Lista(m, p);
    }
  }
}

// ---------------------------------------------------------------- switches

void cmdRepeat_Click(PlaylistModel& m) {
  PlaylistHost& h = m.host();
  h.enableRepeatShuffle(false);
  h.setRepeatOn(!h.repeatOn());
  h.showRepeat(h.repeatOn());
  h.enableRepeatShuffle(true);
  Return_Focus(m);
}

void cmdShuffle_Click(PlaylistModel& m) {
  PlaylistHost& h = m.host();
  if (m.ShuffleOn) {
    m.ShuffleOn = false;
    h.showShuffle(false);
  } else {
    m.ShuffleOn = true;
    m.PlaylistMode = true;
    h.showShuffle(true);
    h.setRepeatOn(true);
    h.showRepeat(true);
  }
  Return_Focus(m);
}

// ---------------------------------------------------------------- start-up and opening

bool Startup_Playlist_Argument(PlaylistModel& m, const QString& item) {
  if (!Is_Playlist_File(item, PlaylistEntryPoint::CommandLine)) return false;
  Carica_Lista(m, item, QString());
  m.PlaylistMode = true;
  if (!m.host().repeatOn()) cmdRepeat_Click(m);
  return true;
}

void Open_Chosen_Playlist(PlaylistModel& m, const QString& path) {
  Techmod2& tm = m.services();
  tm.SaveSetting(QStringLiteral("UserDef"), QStringLiteral("ListPath"), folderOf(path));
  if (Carica_Lista(m, path, QString())) ListPlay_DblClick(m);
}

void Set_Playlist_Single(PlaylistModel& m, const QString& entry) {
  Ensure_Playlist_Loaded(m);
  m.PlaylistMode = false;
  m.clear();
  Aggiungi_Lista(m, entry);
}
