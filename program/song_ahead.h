#pragma once
// The command line's song begins to play before the windows are built (platform/media_stream.h,
// playSongAheadOfPlayer), when the start-up that follows would start it from its beginning at once
// on the built-in synth: a MIDI song the launcher found, a SoundFont to play it, the language known
// (no question comes first) and no other instance running (which would keep it from playing by
// itself). What it reads to decide, the settings and the instance lock, it hands to the program's
// services, so that the start-up goes on from the same answers. The start-up gives the song up
// where it takes another road (giveUpSongAheadOfPlayer).
#include <QString>
#include <memory>

class InstanceLock;
class Services;
class SettingsStore;

inline constexpr int kLongestWaitForTheSongMs = 100;

class CommandLineSongAhead {
 public:
  // `commandLine`: the command line's words joined by spaces, as the start-up reads them. Before
  // the toolkit's application object is made; returns at once.
  explicit CommandLineSongAhead(const QString& commandLine);
  ~CommandLineSongAhead();
  CommandLineSongAhead(const CommandLineSongAhead&) = delete;
  CommandLineSongAhead& operator=(const CommandLineSongAhead&) = delete;

  // The song has begun: its instruments are asked for already.
  bool begun() const { return begun_; }
  // Until the song's clock runs on the synth, for a moment at most (kLongestWaitForTheSongMs).
  // What follows (the media framework, the fonts, the toolkit, the windows) would contend with the
  // synth's last steps for the processor and the memory map and hold the first note back by as
  // long, while a window shown a few milliseconds later is no later for anyone.
  void waitUntilTheSongStarts() const;
  // The settings store and the instance lock read here become the program's.
  void handTo(Services& services);

 private:
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<InstanceLock> lock_;
  bool begun_ = false;
};
