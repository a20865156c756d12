#include "program/song_ahead.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <thread>

#include "app/services.h"
#include "app/settings.h"
#include "app/stored_settings.h"
#include "platform/instance_lock.h"
#include "platform/media_stream.h"
#include "platform/midi_synth.h"
#include "platform/settings_store.h"
#include "platform/synth_engine.h"
#include "start/process_start.h"

CommandLineSongAhead::CommandLineSongAhead(const QString& commandLine) {
  const ProcessStart* start = processStart();
  const StartSong* song = start ? start->song() : nullptr;
  if (!song || !song->midi || midiSoundFontPath().isEmpty()) return;
  store_ = std::make_unique<IniSettingsStore>();
  const Settings settings(store_);
  if (readLanguage(settings).isEmpty()) return;
  lock_ = std::make_unique<FileInstanceLock>();
  if (lock_->anotherInstanceRunning()) return;
  // The output starts with the song: its driver must be the stored one from the first block.
  setSynthDriverSetting(settings.get(setting::SynthDriver));
  // Named as the start-up names it: a relative path made absolute.
  QString path = commandLine.trimmed();
  if (QDir::isRelativePath(path)) path = QFileInfo(path).absoluteFilePath();
  // The synth takes over what the launcher made while the song is read.
  SynthEngine::shared()->load();
  playSongAheadOfPlayer(SynthEngine::shared(), path, QByteArray::fromStdString(song->bytes));
  begun_ = true;
}

CommandLineSongAhead::~CommandLineSongAhead() = default;

void CommandLineSongAhead::waitUntilTheSongStarts() const {
  if (!begun_) return;
  // Long enough for the SoundFont parsed from the page cache and the song's first instruments;
  // a SoundFont read from disk, or a song of millions of events, lets the windows go first.
  constexpr auto kLongestWait = std::chrono::milliseconds(kLongestWaitForTheSongMs);
  const auto until = std::chrono::steady_clock::now() + kLongestWait;
  while (!songAheadStarted() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(250));
}

void CommandLineSongAhead::handTo(Services& services) {
  if (store_) services.setSettingsStore(std::move(store_));
  if (lock_) services.setInstanceLock(std::move(lock_));
}
