#pragma once
// The player's shortcut keys as a dialog passes them on to the main window while it is open.
class PlayerShortcuts {
 public:
  virtual ~PlayerShortcuts() = default;
  // A file is being opened or queued: the keys are dropped meanwhile.
  virtual bool busy() const = 0;
  virtual bool fileLoaded() const = 0;       // something is loaded in the player
  virtual bool playingOrPaused() const = 0;  // the position timer or the pause-lamp timer runs
  virtual bool songLoaded() const = 0;       // a MIDI song is loaded in the song engine
  virtual bool playEnabled() const = 0;      // the main window's Play button is enabled
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;
  // Alt with a key: the main window's command for that key.
  virtual void altKey(int key) = 0;
  virtual void volumeControl() = 0;
};
