#pragma once
// The typed settings: every value the program keeps between runs, named once with its section,
// key, default and range, read and written over the settings-store adapter (Services::settings).
// A switch is stored "-1"/"0" (any non-zero number reads as on); a number outside its range or no
// number at all reads as its default (or, read with clamped(), as the range's nearest end), and a
// number written is clamped into its range.
#include <QString>
#include <climits>
#include <map>
#include <memory>
#include <string_view>

class SettingsStore;

struct SwitchSetting {
  const char* section;
  const char* key;
  bool def;
};
struct NumberSetting {
  const char* section;
  const char* key;
  int def;
  int min = INT_MIN;
  int max = INT_MAX;
};
struct TextSetting {
  const char* section;
  const char* key;
  const char* def = "";
};

namespace setting {
// Immediate play, tooltips, always on top, keyboard at start, track mode, lyrics window.
inline constexpr SwitchSetting AutoPlay{"UserDef", "SWPLAY", true};
inline constexpr SwitchSetting Tooltips{"UserDef", "SWTIPS", true};
inline constexpr SwitchSetting AlwaysOnTop{"UserDef", "SWTOP", false};
inline constexpr SwitchSetting KeyboardAtStart{"UserDef", "SWKEY", true};
inline constexpr SwitchSetting TrackMode{"UserDef", "SWEDIT", false};
inline constexpr SwitchSetting ShowLyrics{"UserDef", "SWShowInfo", false};
// The tip of the day at start ("1"/"0" as it is stored).
inline constexpr NumberSetting ShowTips{"UserDef", "ShowTips", 1};
inline constexpr TextSetting Language{"UserDef", "Language"};
// The remembered folders.
inline constexpr TextSetting WavFolder{"UserDef", "WavPath"};
inline constexpr TextSetting WmaFolder{"UserDef", "WmaPath"};
inline constexpr TextSetting Mp3Folder{"UserDef", "MP3Path"};
inline constexpr TextSetting MidFolder{"UserDef", "MidPath"};
inline constexpr TextSetting ListFolder{"UserDef", "ListPath"};
inline constexpr TextSetting MediaPlayerUrl{"UserDef", "MediaPlayerURL", "https://gstreamer.freedesktop.org/download/"};
// The keyboard window's values.
inline constexpr NumberSetting KeyboardVolume{"UserDef", "Volume", 80, 0, 127};
inline constexpr NumberSetting KeyboardOctave{"UserDef", "Octave", 2, 0, 3};
inline constexpr NumberSetting KeyboardChannel{"UserDef", "Channel", 0, 0, 15};
inline constexpr NumberSetting KeyboardPatch{"UserDef", "Patch", 0, 0, 127};
// The MIDI devices (-9: none stored) and their names.
inline constexpr NumberSetting KeyboardDevice{"MidiOut", "DEVQM_A", -9};
inline constexpr NumberSetting PlaybackDevice{"MidiOut", "DEVQM_B", -9};
inline constexpr TextSetting KeyboardDeviceName{"MidiOut", "DEVQM_A_NAME"};
inline constexpr TextSetting PlaybackDeviceName{"MidiOut", "DEVQM_B_NAME"};
inline constexpr TextSetting MixerCommand{"MidiOut", "MixerCommand", "pavucontrol"};
inline constexpr TextSetting AudioSink{"MidiOut", "AudioSink"};
inline constexpr TextSetting SynthDriver{"MidiOut", "SynthDriver"};
inline constexpr TextSetting CdDevice{"MidiOut", "CdDevice", "/dev/cdrom"};
// The lyrics text's size in points, a decimal number (lyricsFontSizeOf reads it).
inline constexpr TextSetting LyricsFontSize{"FontLirycs", "Size", "8"};
// The size its default text stands for, also taken for a stored size that is of no use.
inline constexpr double DefaultLyricsFontSize = 8;
// The folder search's last folder and file type.
inline constexpr TextSetting LastSearchPath{"LastSearch", "Path"};
inline constexpr TextSetting LastSearchType{"LastSearch", "Type", "*.mp3"};
// The web site's host, so that a mirror or a new domain needs no new build.
inline constexpr TextSetting WebHost{"UserDef", "WebHost", "www.quavermoor.org"};

// Sections whose keys the program makes as it goes: numbered lists (keys "0", "1", ..., newest
// at "0"), the playlist's copy (keys PLAY0, PLAY1, ...) and the file kinds the user asked to be
// linked (keys MID, WAV, CDA, MP3, PLS, M3U; "Y" or "N").
inline constexpr const char* FavouritesSection = "Favor";
inline constexpr const char* RecentFilesSection = "Recent";
inline constexpr const char* AddressHistorySection = "URL";
inline constexpr const char* SearchFolderHistorySection = "SearchURL";
inline constexpr const char* PlaylistCopySection = "PLAYLIST";
inline constexpr const char* PlaylistCopyKeyPrefix = "PLAY";
inline constexpr const char* LinkedKindsSection = "Linked";
// Numbered lists have keys "0".."19"; the search-folder history "0".."40".
inline constexpr int ListKeys = 20;
inline constexpr int SearchFolderListKeys = 41;
}  // namespace setting

// A value's text on a store handed over alone, for readers that keep a rule of their own.
QString storedText(const SettingsStore& store, const char* section, const char* key, const QString& def);
void storeText(SettingsStore& store, const char* section, const char* key, const QString& value);

class Settings {
 public:
  // Reads and writes through `store` as it is at each call (tests replace the adapter).
  explicit Settings(const std::unique_ptr<SettingsStore>& store) : store_(store) {}

  bool get(const SwitchSetting& s) const;
  void set(const SwitchSetting& s, bool on);
  int get(const NumberSetting& s) const;
  // A stored number outside its range as the range's nearest end; no number at all: the default.
  int clamped(const NumberSetting& s) const;
  void set(const NumberSetting& s, int value);
  QString get(const TextSetting& s) const;
  void set(const TextSetting& s, const QString& value);

  // The rule for text that is stored: a switch, and a number in a range (else `def`).
  static bool switchOf(const QString& text, bool def);
  static int numberOf(const QString& text, int def, int min = INT_MIN, int max = INT_MAX);
  static int clampedNumberOf(const QString& text, int def, int min, int max);

  // The user's options as they stand in this run: loaded from the store at start-up
  // (applyStoredSwitches), stored at the shutdown (storeSwitches). autoPlay may change for one
  // run only (a command-line start, a second instance); autoPlayChoice is what the user chose.
  bool autoPlay = true;
  bool autoPlayChoice = true;
  bool tooltipsOn = true;
  bool alwaysOnTop = false;
  bool keyboardAtStart = true;

  // The remembered folders as this run uses them, by their setting (WavFolder .. ListFolder): as
  // readRememberedFolders read them at start-up, or as last remembered. A folder found gone is
  // forgotten for the run only (setFolderForRun with none): the store keeps it for a later run.
  QString folder(const TextSetting& which) const;
  void setFolderForRun(const TextSetting& which, const QString& folder);
  // The run's folder and the stored one, both at once.
  void rememberFolder(const TextSetting& which, const QString& folder);

 private:
  QString read(const char* section, const char* key, const QString& def) const;
  void write(const char* section, const char* key, const QString& value);
  const std::unique_ptr<SettingsStore>& store_;
  std::map<std::string_view, QString> runFolders_;  // by key
};
