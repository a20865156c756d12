#include "app/stored_settings.h"

#include <QProcess>
#include <cmath>

#include "app/core_paths.h"
#include "app/techmod2.h"

using namespace qvset;

QString Switch_Text(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

QString Read_Language(const Techmod2& tm) { return tm.config.get(setting::Language).trimmed(); }
void Store_Language(Techmod2& tm, const QString& code) { tm.config.set(setting::Language, code); }

QString Read_Folder(const Techmod2& tm, const QString& key) {
  const QString v = tm.GetSetting(UserDef, key, QString());
  if (v.trimmed().isEmpty()) return Default_Media_Folder();
  return With_Trailing_Slash(v);
}

void Store_Folder(Techmod2& tm, const QString& key, const QString& folder) {
  tm.SaveSetting(UserDef, key, With_Trailing_Slash(folder));
}

void Read_Remembered_Folders(Techmod2& tm) {
  tm.WavFolder = Read_Folder(tm, WavPath);
  tm.WmaFolder = Read_Folder(tm, WmaPath);
  tm.Mp3Folder = Read_Folder(tm, MP3Path);
  tm.MidFolder = Read_Folder(tm, MidPath);
  tm.ListFolder = Read_Folder(tm, ListPath);
}

StoredSwitches Read_Switches(const Techmod2& tm) {
  StoredSwitches s;
  s.AutoPlay = tm.config.get(setting::AutoPlay);
  s.TooltipsOn = tm.config.get(setting::Tooltips);
  s.AlwaysOnTop = tm.config.get(setting::AlwaysOnTop);
  s.KeyboardAtStart = tm.config.get(setting::KeyboardAtStart);
  s.EditMode = tm.config.get(setting::TrackMode);
  s.ShowInfo = tm.config.get(setting::ShowInfo);
  return s;
}

void Apply_Stored_Switches(Techmod2& tm) {
  const StoredSwitches s = Read_Switches(tm);
  Settings& c = tm.config;
  c.AutoPlay = s.AutoPlay;
  c.AutoPlayChoice = s.AutoPlay;
  c.TooltipsOn = s.TooltipsOn;
  c.AlwaysOnTop = s.AlwaysOnTop;
  c.KeyboardAtStart = s.KeyboardAtStart;
}

bool Info_Shown_At_Start(const StoredSwitches& s) { return s.EditMode ? true : s.ShowInfo; }

void Override_AutoPlay_For_Run(Techmod2& tm, bool on) { tm.config.AutoPlay = on; }

void Set_AutoPlay_Choice(Techmod2& tm, bool on) {
  tm.config.AutoPlay = on;
  tm.config.AutoPlayChoice = on;
}

void Store_Switches(Techmod2& tm, bool editMode, bool infoShown) {
  Settings& c = tm.config;
  c.set(setting::Tooltips, c.TooltipsOn);
  c.set(setting::AutoPlay, c.AutoPlayChoice);
  c.set(setting::AlwaysOnTop, c.AlwaysOnTop);
  c.set(setting::KeyboardAtStart, c.KeyboardAtStart);
  c.set(setting::TrackMode, editMode);
  c.set(setting::ShowInfo, infoShown);
}

bool Read_Show_Tips(const Techmod2& tm) { return tm.GetSwitch(UserDef, ShowTips, true); }
void Store_Show_Tips(Techmod2& tm, bool show) { tm.SaveSetting(UserDef, ShowTips, show ? "1" : "0"); }

KeyboardValues Read_Keyboard_Values(const Techmod2& tm) {
  KeyboardValues v;
  // A hand-edited value past its range is taken as the range's end, not thrown away.
  v.Volume = tm.config.clamped(setting::KeyboardVolume);
  v.Octave = tm.config.clamped(setting::KeyboardOctave);
  v.Channel = tm.config.clamped(setting::KeyboardChannel);
  v.Patch = tm.config.clamped(setting::KeyboardPatch);
  return v;
}

void Store_Keyboard_Values(Techmod2& tm, const KeyboardValues& v) {
  tm.config.set(setting::KeyboardVolume, v.Volume);
  tm.config.set(setting::KeyboardOctave, v.Octave);
  tm.config.set(setting::KeyboardChannel, v.Channel);
  tm.config.set(setting::KeyboardPatch, v.Patch);
}

int Read_Keyboard_Device(const Techmod2& tm) { return tm.config.get(setting::KeyboardDevice); }
int Read_Playback_Device(const Techmod2& tm) { return tm.config.get(setting::PlaybackDevice); }
QString Read_Keyboard_Device_Name(const Techmod2& tm) { return tm.config.get(setting::KeyboardDeviceName); }
QString Read_Playback_Device_Name(const Techmod2& tm) { return tm.config.get(setting::PlaybackDeviceName); }

void Store_Devices(Techmod2& tm, int keyboardId, const QString& keyboardName, int playbackId,
                   const QString& playbackName) {
  tm.config.set(setting::KeyboardDevice, keyboardId);
  tm.config.set(setting::PlaybackDevice, playbackId);
  tm.config.set(setting::KeyboardDeviceName, keyboardName);
  tm.config.set(setting::PlaybackDeviceName, playbackName);
}

QStringList Read_Mixer_Command(const Techmod2& tm) {
  QString cmd = tm.config.get(setting::MixerCommand).trimmed();
  if (cmd.isEmpty()) cmd = QString::fromUtf8(setting::MixerCommand.def);
  return QProcess::splitCommand(cmd);
}

QString Read_Linked(const Techmod2& tm, const QString& ext) { return tm.GetSetting(Linked, ext, QString()); }
void Store_Linked(Techmod2& tm, const QString& ext, bool linked) { tm.SaveSetting(Linked, ext, linked ? "Y" : "N"); }

double Lyrics_Font_Size_Of(const QString& stored) {
  constexpr double kLargest = 400.0;
  QString t = stored.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v) || v <= 0 || v > kLargest) return kDefaultLyricsFontSize;
  return v;
}

double Read_Lyrics_Font_Size(const Techmod2& tm) { return Lyrics_Font_Size_Of(tm.config.get(setting::LyricsFontSize)); }

void Store_Lyrics_Font_Size(Techmod2& tm, double size) {
  QString s = QString::number(size, 'f', 4);
  while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
  tm.config.set(setting::LyricsFontSize, s);
}

QString Read_Last_Search_Path(const Techmod2& tm) { return tm.config.get(setting::LastSearchPath); }
QString Read_Last_Search_Type(const Techmod2& tm) { return tm.config.get(setting::LastSearchType); }
void Store_Last_Search(Techmod2& tm, const QString& path, const QString& type) {
  tm.config.set(setting::LastSearchPath, path);
  tm.config.set(setting::LastSearchType, type);
}

DuplicateRule Duplicate_Rule_For(const QString& /*section*/) {
  // Favourites and the search history compared without case on a case-insensitive file
  // system; here two names that differ in case are two files, so every list compares exactly.
  return DuplicateRule::Exact;
}

int List_Keys_For(const QString& section) {
  return section.compare(SearchURL, Qt::CaseInsensitive) == 0 ? kSearchListKeys : kListKeys;
}

QStringList Read_Registry_List(const SettingsStore& store, const QString& section, int keys) {
  QStringList out;
  for (int i = 0; i < keys; ++i) {
    const QString v = store.read(section, QString::number(i), QString());
    if (v.isEmpty()) break;
    out << v;
  }
  return out;
}

QStringList Read_Registry_List_All(const SettingsStore& store, const QString& section, int keys) {
  QStringList out;
  for (int i = 0; i < keys; ++i) out << store.read(section, QString::number(i), QString());
  return out;
}

void Write_Registry_List(SettingsStore& store, const QString& section, const QString& entry,
                         const QStringList& current, DuplicateRule rule, int keys) {
  const Qt::CaseSensitivity cs = rule == DuplicateRule::Exact ? Qt::CaseSensitive : Qt::CaseInsensitive;
  store.write(section, "0", entry);
  int k = 1;
  for (const QString& item : current) {
    if (k >= keys) break;
    if (item.compare(entry, cs) == 0) continue;
    store.write(section, QString::number(k++), item);
  }
}

void Replace_Registry_List(SettingsStore& store, const QString& section, const QStringList& items, int keys) {
  for (int i = 0; i < keys; ++i) store.write(section, QString::number(i), i < items.size() ? items[i] : QString());
}

QStringList Read_Registry_List(const Techmod2& tm, const QString& section, int keys) {
  return Read_Registry_List(*tm.settings, section, keys);
}

QStringList Read_Registry_List_All(const Techmod2& tm, const QString& section, int keys) {
  return Read_Registry_List_All(*tm.settings, section, keys);
}

void Write_Registry_List(Techmod2& tm, const QString& section, const QString& entry,
                         const QStringList& current, DuplicateRule rule, int keys) {
  Write_Registry_List(*tm.settings, section, entry, current, rule, keys);
}

void Add_To_Registry_List(Techmod2& tm, const QString& section, const QString& entry) {
  const int keys = List_Keys_For(section);
  Write_Registry_List(tm, section, entry, Read_Registry_List(tm, section, keys), Duplicate_Rule_For(section), keys);
}

void Replace_Registry_List(Techmod2& tm, const QString& section, const QStringList& items, int keys) {
  Replace_Registry_List(*tm.settings, section, items, keys);
}

QString Playlist_Key(int index) { return QString::fromLatin1(PlayKeyPrefix) + QString::number(index); }

QStringList Read_Playlist_Copy(const Techmod2& tm) {
  QStringList out;
  for (int i = 0; i < 10000; ++i) {
    const QString v = tm.GetSetting(Playlist, Playlist_Key(i), QString());
    if (v.isEmpty()) break;
    out << v;
  }
  return out;
}
