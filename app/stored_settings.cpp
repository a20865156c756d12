/*
 * Reads and writes the stored values that need a rule beyond one typed setting: folder endings,
 * ranges, run-only overrides and numbered lists. The switches go round in a circle: readSwitches
 * fetches them, applyStoredSwitches puts the user's options into the run's Settings, and
 * storeSwitches writes them back. Auto-play is held twice on the way, as the run's value and as
 * the user's choice. The list functions taking Services hand on to those taking the store, where
 * the work is done.
 */
#include "app/stored_settings.h"

#include <QProcess>
#include <cmath>

#include "app/core_paths.h"
#include "app/services.h"

QString switchText(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

QString readLanguage(const Services& services) { return readLanguage(services.settings()); }
// Trimmed, so a value of blanks counts as no language chosen.
QString readLanguage(const Settings& settings) { return settings.get(setting::Language).trimmed(); }
void storeLanguage(Services& services, const QString& code) { services.settings().set(setting::Language, code); }

QString readFolder(const Services& services, const TextSetting& which) {
  const QString v = services.settings().get(which);
  // The trim serves this test only; a folder name that begins or ends with a blank is returned
  // with it.
  if (v.trimmed().isEmpty()) return defaultMediaFolder();
  return withTrailingSlash(v);
}

void storeFolder(Services& services, const TextSetting& which, const QString& folder) {
  // The slash is added on storing and again on reading, so a value edited by hand without one
  // still works.
  services.settings().set(which, withTrailingSlash(folder));
}

void readRememberedFolders(Services& services) {
  for (const TextSetting* which :
       {&setting::WavFolder, &setting::WmaFolder, &setting::Mp3Folder, &setting::MidFolder, &setting::ListFolder})
    services.settings().setFolderForRun(*which, readFolder(services, *which));
}

StoredSwitches readSwitches(const Services& services) {
  StoredSwitches s;
  s.autoPlay = services.settings().get(setting::AutoPlay);
  s.tooltipsOn = services.settings().get(setting::Tooltips);
  s.alwaysOnTop = services.settings().get(setting::AlwaysOnTop);
  s.keyboardAtStart = services.settings().get(setting::KeyboardAtStart);
  s.trackMode = services.settings().get(setting::TrackMode);
  s.showLyrics = services.settings().get(setting::ShowLyrics);
  return s;
}

// Carries over four of the six switches. Track mode and the lyrics window are not set here; a
// caller takes them from readSwitches.
void applyStoredSwitches(Services& services) {
  const StoredSwitches s = readSwitches(services);
  Settings& c = services.settings();
  c.autoPlay = s.autoPlay;
  // Both values start equal, and of the functions here only overrideAutoPlayForRun lets them
  // differ.
  c.autoPlayChoice = s.autoPlay;
  c.tooltipsOn = s.tooltipsOn;
  c.alwaysOnTop = s.alwaysOnTop;
  c.keyboardAtStart = s.keyboardAtStart;
}

// Track mode wins: with trackMode on and showLyrics off the result is still true.
bool lyricsShownAtStart(const StoredSwitches& s) { return s.trackMode ? true : s.showLyrics; }

// Leaves autoPlayChoice alone. With a stored "on", a second instance sets autoPlay to false while
// the choice stays true, and storeSwitches writes "on" again.
void overrideAutoPlayForRun(Services& services, bool on) { services.settings().autoPlay = on; }

void setAutoPlayChoice(Services& services, bool on) {
  services.settings().autoPlay = on;
  services.settings().autoPlayChoice = on;
}

// Track mode and the lyrics window belong to the main window, so they arrive as arguments; the
// other four come from the run's Settings.
void storeSwitches(Services& services, bool trackMode, bool lyricsWindowShown) {
  Settings& c = services.settings();
  c.set(setting::Tooltips, c.tooltipsOn);
  c.set(setting::AutoPlay, c.autoPlayChoice);
  c.set(setting::AlwaysOnTop, c.alwaysOnTop);
  c.set(setting::KeyboardAtStart, c.keyboardAtStart);
  c.set(setting::TrackMode, trackMode);
  c.set(setting::ShowLyrics, lyricsWindowShown);
}

bool readShowTips(const Services& services) {
  return services.getSwitch(QLatin1String(setting::ShowTips.section), QLatin1String(setting::ShowTips.key), true);
}
// Writes "1" where the other switches use "-1". The start-up tests for a number other than 0, so
// either reads as on.
void storeShowTips(Services& services, bool show) {
  services.saveSetting(QLatin1String(setting::ShowTips.section), QLatin1String(setting::ShowTips.key),
                       show ? "1" : "0");
}

KeyboardValues readKeyboardValues(const Services& services) {
  KeyboardValues v;
  // A hand-edited value past its range is taken as the range's end, not thrown away.
  v.volume = services.settings().clamped(setting::KeyboardVolume);
  v.octave = services.settings().clamped(setting::KeyboardOctave);
  v.channel = services.settings().clamped(setting::KeyboardChannel);
  v.patch = services.settings().clamped(setting::KeyboardPatch);
  return v;
}

// Does not clamp; readKeyboardValues brings the values into range on the way back.
void storeKeyboardValues(Services& services, const KeyboardValues& v) {
  services.settings().set(setting::KeyboardVolume, v.volume);
  services.settings().set(setting::KeyboardOctave, v.octave);
  services.settings().set(setting::KeyboardChannel, v.channel);
  services.settings().set(setting::KeyboardPatch, v.patch);
}

int readKeyboardDevice(const Services& services) { return services.settings().get(setting::KeyboardDevice); }
int readPlaybackDevice(const Services& services) { return services.settings().get(setting::PlaybackDevice); }
QString readKeyboardDeviceName(const Services& services) { return services.settings().get(setting::KeyboardDeviceName); }
QString readPlaybackDeviceName(const Services& services) { return services.settings().get(setting::PlaybackDeviceName); }

// The two id and name pairs have the same types, so the compiler will not notice a caller that
// swaps keyboard and playback.
void storeDevices(Services& services, int keyboardId, const QString& keyboardName, int playbackId,
                   const QString& playbackName) {
  services.settings().set(setting::KeyboardDevice, keyboardId);
  services.settings().set(setting::PlaybackDevice, playbackId);
  services.settings().set(setting::KeyboardDeviceName, keyboardName);
  services.settings().set(setting::PlaybackDeviceName, playbackName);
}

QStringList readMixerCommand(const Services& services) {
  QString cmd = services.settings().get(setting::MixerCommand).trimmed();
  // A command of blanks counts as none, so the caller gets the default program instead of an empty
  // list.
  if (cmd.isEmpty()) cmd = QString::fromUtf8(setting::MixerCommand.def);
  return QProcess::splitCommand(cmd);
}

MediaOutputConfig storedMediaOutput(const SettingsStore* store) {
  if (!store) return MediaOutputConfig::fromStored(QString(), QString());
  return MediaOutputConfig::fromStored(
      storedText(*store, setting::AudioSink.section, setting::AudioSink.key, QString()),
      storedText(*store, setting::SynthDriver.section, setting::SynthDriver.key, QString()));
}

QString readLinked(const Services& services, const QString& ext) {
  return services.getSetting(QLatin1String(setting::LinkedKindsSection), ext, QString());
}
void storeLinked(Services& services, const QString& ext, bool linked) {
  services.saveSetting(QLatin1String(setting::LinkedKindsSection), ext, linked ? "Y" : "N");
}

double lyricsFontSizeOf(const QString& stored) {
  constexpr double kLargest = 400.0;
  QString t = stored.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v) || v <= 0 || v > kLargest) return setting::DefaultLyricsFontSize;
  return v;
}

double readLyricsFontSize(const Services& services) {
  return lyricsFontSizeOf(services.settings().get(setting::LyricsFontSize));
}

void storeLyricsFontSize(Services& services, double size) {
  // Four decimals are written with a dot, then cut back from the end: 9.5 goes from "9.5000" to
  // "9.5", and 10 from "10.0000" through "10." to "10". The loop stops once the dot is gone, which
  // keeps the zero of "10".
  QString s = QString::number(size, 'f', 4);
  while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
  services.settings().set(setting::LyricsFontSize, s);
}

QString readLastSearchPath(const Services& services) { return services.settings().get(setting::LastSearchPath); }
QString readLastSearchType(const Services& services) { return services.settings().get(setting::LastSearchType); }
void storeLastSearch(Services& services, const QString& path, const QString& type) {
  services.settings().set(setting::LastSearchPath, path);
  services.settings().set(setting::LastSearchType, type);
}

DuplicateRule duplicateRuleFor(const QString& /*section*/) {
  // Favourites and the search history compared without case on a case-insensitive file
  // system; here two names that differ in case are two files, so every list compares exactly.
  return DuplicateRule::Exact;
}

int listKeysFor(const QString& section) {
  // Section names are matched without case, unlike the entries in the lists.
  return section.compare(QLatin1String(setting::SearchFolderHistorySection), Qt::CaseInsensitive) == 0
             ? setting::SearchFolderListKeys
             : setting::ListKeys;
}

QStringList readRegistryList(const SettingsStore& store, const QString& section, int keys) {
  QStringList out;
  for (int i = 0; i < keys; ++i) {
    const QString v = store.read(section, QString::number(i), QString());
    // A gap ends the list: with "a" at key 0, nothing at 1 and "b" at 2, only "a" is returned.
    if (v.isEmpty()) break;
    out << v;
  }
  return out;
}

QStringList readRegistryListAll(const SettingsStore& store, const QString& section, int keys) {
  QStringList out;
  // Empty values are kept so that position i in the result is key i, and the result has exactly
  // `keys` elements.
  for (int i = 0; i < keys; ++i) out << store.read(section, QString::number(i), QString());
  return out;
}

void writeRegistryList(SettingsStore& store, const QString& section, const QString& entry,
                         const QStringList& current, DuplicateRule rule, int keys) {
  const Qt::CaseSensitivity cs = rule == DuplicateRule::Exact ? Qt::CaseSensitive : Qt::CaseInsensitive;
  store.write(section, "0", entry);
  int k = 1;
  // With a, b, c stored and b added, the keys become b, a, c. With room for three and a new d they
  // become d, a, b, and c drops out. The counter moves only when an item is written, so a skipped
  // duplicate leaves no gap that would end a later read.
  for (const QString& item : current) {
    if (k >= keys) break;
    if (item.compare(entry, cs) == 0) continue;
    store.write(section, QString::number(k++), item);
  }
}

void replaceRegistryList(SettingsStore& store, const QString& section, const QStringList& items, int keys) {
  // Items past the key limit are dropped. Blanking the rest matters because readRegistryList would
  // otherwise run on into old entries: two items with 20 keys blank keys 2 to 19.
  for (int i = 0; i < keys; ++i) store.write(section, QString::number(i), i < items.size() ? items[i] : QString());
}

QStringList readRegistryList(const Services& services, const QString& section, int keys) {
  return readRegistryList(services.settingsStore(), section, keys);
}

QStringList readRegistryListAll(const Services& services, const QString& section, int keys) {
  return readRegistryListAll(services.settingsStore(), section, keys);
}

void writeRegistryList(Services& services, const QString& section, const QString& entry,
                         const QStringList& current, DuplicateRule rule, int keys) {
  writeRegistryList(services.settingsStore(), section, entry, current, rule, keys);
}

void addToRegistryList(Services& services, const QString& section, const QString& entry) {
  // One limit serves both the read and the write, so a longer list is not cut to the default size
  // on the way.
  const int keys = listKeysFor(section);
  writeRegistryList(services, section, entry, readRegistryList(services, section, keys), duplicateRuleFor(section),
                    keys);
}

void replaceRegistryList(Services& services, const QString& section, const QStringList& items, int keys) {
  replaceRegistryList(services.settingsStore(), section, items, keys);
}

QString playlistKey(int index) { return QString::fromLatin1(setting::PlaylistCopyKeyPrefix) + QString::number(index); }

QStringList readPlaylistCopy(const Services& services) {
  QStringList out;
  // The bound ends the loop even if no empty value turns up; the last key tried has index 9999.
  for (int i = 0; i < 10000; ++i) {
    const QString v = services.getSetting(QLatin1String(setting::PlaylistCopySection), playlistKey(i), QString());
    if (v.isEmpty()) break;
    out << v;
  }
  return out;
}
