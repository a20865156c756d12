#pragma once
// What the transport asks of the back end that plays the opened medium: the song engine on its
// port, the media player, or the MCI control (audio-CD tracks, and files when no media player
// exists). The transport chooses one per opened medium and drives it through this interface; the
// clock, the lamps, the end-of-medium rule, retries and the busy pointer stay the transport's.
//
// Every call returns at once; an open tells its end through its callback, at once or later from
// the event loop (a medium that takes long to read). Positions and lengths are milliseconds of the
// medium.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/media_error.h"
#include "player/transport/transport_rules.h"

class Midifile;
class MidiOutput;

// Where the transport's clock stands at a tick.
struct ClockReading {
  double positionMs = 0;  // the play position (a song's reports may have raised it since)
  double lastTickMs = 0;  // the position the previous tick left
  double lengthMs = 0;    // the medium's length as shown
};

// Where a start begins: the play position, and whether the medium was paused or stopped.
struct StartPoint {
  double positionMs = 0;
  bool paused = false;
  bool stopped = true;  // nothing was started since the last stop, end or open
};

struct OpenedMedium {
  bool ok = false;
  double lengthMs = 0;
  MediaError error;  // when not ok
  // The song the back end read to measure it, handed over so that it is not read again (a song
  // measured for the song engine); null otherwise.
  std::shared_ptr<Midifile> song;
};

class PlaybackBackend {
 public:
  virtual ~PlaybackBackend() = default;

  // The device exists.
  virtual bool available() const = 0;
  // Opens `file` (a path; for the CD the track chosen before), measures it and hands what it found
  // to `done`, at once or later from the event loop. Another open or a release meanwhile drops an
  // unfinished one: its `done` is then never called.
  using OpenDone = std::function<void(const OpenedMedium&)>;
  virtual void open(const QString& file, OpenDone done) = 0;
  // Starts output at `from` (a paused medium continues where it paused). False: the device
  // refused; a retry calls it again.
  virtual bool play(const StartPoint& from) = 0;
  // Pauses output that plays, and continues output that is paused (at `positionMs` where the
  // device needs to be told).
  virtual void pauseOrContinue(double positionMs) = 0;
  // Plays on from `positionMs` (the medium was playing or paused). False: it would not play on.
  virtual bool playFrom(double positionMs) = 0;
  virtual void stop() = 0;
  // The play position at a tick of the clock; nullopt: the clock waits this tick.
  virtual std::optional<double> position(const ClockReading& clock) const = 0;
  // Lets the opened medium go (the device stays for the next one).
  virtual void release() {}

  // The clock ends the medium at its length: its length is exact (a song's own events, a disc's
  // table of contents). Otherwise the back end reports the end itself, through `endSource()`,
  // and a position past the measure makes the shown length grow.
  virtual bool clockEndsMedium() const = 0;
  // The device event that ends the medium (Clock: none; the clock does).
  virtual EndSource endSource() const = 0;
  // Past the end the last notes still sound (their release and reverb): the end waits for them.
  virtual bool tailSounding() const { return false; }
  // The device still reads playing as it reports the end (an end reported after a pause or a stop
  // ends nothing; only the MCI control's rule asks).
  virtual bool devicePlaying() const { return true; }

  // The song engine plays the medium channel by channel: the track panel shows it, its channel
  // lamps light, and a seek or a change restarts it from the place reached.
  virtual bool trackMode() const { return false; }
  // The MIDI port the medium plays through (its synth may still be loading after a start), or null.
  virtual MidiOutput* port() const { return nullptr; }
  // The song as the back end read it to play it (a MIDI file on the media player), or null.
  virtual const Midifile* songRead() const { return nullptr; }
  // The same song handed over to a new owner (null when none); the back end keeps the medium
  // open without it until it is released.
  virtual std::shared_ptr<Midifile> takeSongRead() { return nullptr; }
};
