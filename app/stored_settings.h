#pragma once
// The stored values that need more than one typed setting: the remembered folders, the switches,
// the keyboard's and the devices' values, the numbered lists and the playlist's copy. The sections,
// keys and defaults are named in app/settings.h. Booleans are stored as "-1"/"0".
#include <QString>
#include <QStringList>

#include "app/settings.h"
#include "platform/media_output.h"

class SettingsStore;
class Services;

// "-1" for on, "0" for off.
QString switchText(bool on);

// --- UserDef ---
QString readLanguage(const Services& services);  // "" on a first run
QString readLanguage(const Settings& settings);
void storeLanguage(Services& services, const QString& code);
// A remembered folder as stored (setting::WavFolder, WmaFolder, Mp3Folder, MidFolder or
// ListFolder), ending with "/"; the user's music folder when nothing is stored.
QString readFolder(const Services& services, const TextSetting& which);
void storeFolder(Services& services, const TextSetting& which, const QString& folder);
// The run's five remembered folders (Settings::folder) as stored.
void readRememberedFolders(Services& services);

// The six stored switches as they are read at start-up.
struct StoredSwitches {
  bool autoPlay = true;         // SWPLAY
  bool tooltipsOn = true;       // SWTIPS
  bool alwaysOnTop = false;     // SWTOP
  bool keyboardAtStart = true;  // SWKEY
  bool trackMode = false;       // SWEDIT
  bool showLyrics = false;      // SWShowInfo as stored
};
StoredSwitches readSwitches(const Services& services);
// Sets the user's options of the run (tm.config's autoPlay, tooltipsOn, alwaysOnTop,
// keyboardAtStart) and remembers the user's autoPlay choice.
void applyStoredSwitches(Services& services);
// The lyrics window at start: on whenever track mode is on, else SWShowInfo.
bool lyricsShownAtStart(const StoredSwitches& s);
// Changes autoPlay for this run only (a command-line start, a second instance): the user's
// stored choice is kept for shutdown.
void overrideAutoPlayForRun(Services& services, bool on);
// The user switches immediate play: both the run and the stored choice follow.
void setAutoPlayChoice(Services& services, bool on);
// Writes the six switches ("-1"/"0"): the user's options, and the main window's track mode and
// lyrics window; SWPLAY gets the user's choice, not a run-only override.
void storeSwitches(Services& services, bool trackMode, bool lyricsWindowShown);

// ShowTips: true when the stored number is not 0 (default 1).
bool readShowTips(const Services& services);
void storeShowTips(Services& services, bool show);

// The keyboard values; a value outside its range is clamped into it, no number gives the default.
struct KeyboardValues {
  int volume = setting::KeyboardVolume.def;    // 0..127
  int octave = setting::KeyboardOctave.def;    // 0..3
  int channel = setting::KeyboardChannel.def;  // 0..15
  int patch = setting::KeyboardPatch.def;      // 0..127
};
KeyboardValues readKeyboardValues(const Services& services);
void storeKeyboardValues(Services& services, const KeyboardValues& v);

// --- MidiOut ---
// DEVQM_A / DEVQM_B as numbers, -9 when absent or no number.
int readKeyboardDevice(const Services& services);
int readPlaybackDevice(const Services& services);
QString readKeyboardDeviceName(const Services& services);
QString readPlaybackDeviceName(const Services& services);
void storeDevices(Services& services, int keyboardId, const QString& keyboardName, int playbackId,
                   const QString& playbackName);
// The volume-control program and its arguments (MidiOut\MixerCommand, default "pavucontrol"),
// split like a command line (double quotes group); never run through a shell.
QStringList readMixerCommand(const Services& services);
// The media output of the stored AudioSink and SynthDriver (null store: none stored).
MediaOutputConfig storedMediaOutput(const SettingsStore* store);

// --- Linked, FontLirycs, LastSearch ---
QString readLinked(const Services& services, const QString& ext);  // "Y", "N" or "" (never stored)
void storeLinked(Services& services, const QString& ext, bool linked);
// The lyrics text's size as stored: a decimal number with "." or ","; the default (8) when absent,
// not a number, not above 0 or beyond any usable size (400).
double lyricsFontSizeOf(const QString& stored);
double readLyricsFontSize(const Services& services);
// Stored as its shortest text ("8", "9.5").
void storeLyricsFontSize(Services& services, double size);
QString readLastSearchPath(const Services& services);
QString readLastSearchType(const Services& services);  // default "*.mp3"
void storeLastSearch(Services& services, const QString& path, const QString& type);

// --- numbered lists ---
enum class DuplicateRule { Exact, IgnoreCase };
// Path lists compare exactly (file names are case-sensitive here): Favor, Recent, URL, SearchURL.
DuplicateRule duplicateRuleFor(const QString& section);
int listKeysFor(const QString& section);    // 41 for SearchURL, else 20
// Keys "0" upwards up to the first empty value.
QStringList readRegistryList(const Services& services, const QString& section, int keys = setting::ListKeys);
// Every key "0".."keys-1", empty ones included (the favourites menu reads all twenty).
QStringList readRegistryListAll(const Services& services, const QString& section, int keys = setting::ListKeys);
// The new entry at key "0", then `current` in order without the entries equal to it at "1", "2"
// ..., never beyond key keys-1. Keys above the last one written keep their old values.
void writeRegistryList(Services& services, const QString& section, const QString& entry,
                         const QStringList& current, DuplicateRule rule, int keys = setting::ListKeys);
// Reads the stored list and writes it back with `entry` on top, the section's own rule and size.
void addToRegistryList(Services& services, const QString& section, const QString& entry);
// Writes `items` at keys "0".. and blanks the remaining keys up to keys-1.
void replaceRegistryList(Services& services, const QString& section, const QStringList& items,
                           int keys = setting::ListKeys);
// The same on the settings store itself, for code that is handed the store alone.
QStringList readRegistryList(const SettingsStore& store, const QString& section, int keys = setting::ListKeys);
QStringList readRegistryListAll(const SettingsStore& store, const QString& section, int keys = setting::ListKeys);
void writeRegistryList(SettingsStore& store, const QString& section, const QString& entry,
                         const QStringList& current, DuplicateRule rule, int keys = setting::ListKeys);
void replaceRegistryList(SettingsStore& store, const QString& section, const QStringList& items,
                           int keys = setting::ListKeys);

// The playlist copy: PLAY0, PLAY1, ... up to the first empty value (at most 10000 keys).
QStringList readPlaylistCopy(const Services& services);
QString playlistKey(int index);
